// Fades the sprite on its entity from one opacity to another on game time
// (water ripples), optionally destroying the entity when done.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class SpriteRenderer;
}  // namespace engine

namespace game {

class SpriteTransparency : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  float initialAlpha = 0;
  float endAlpha = 0;
  float speed = 0;  // interpolation rate per second of game time
  bool playOnAwake = true;
  bool destroyWhenFinished = false;
  bool running = false;
  engine::Handle<engine::SpriteRenderer> sr;
  glm::vec4 color{1.0f};  // last colour written
  float alpha = 0;
  // An approach by interpolation only meets its end in the limit: this close
  // counts as arrived (well under one step of an 8-bit alpha).
  static constexpr float finishTolerance = 0.001f;

  void OnCreate() override;
  void OnUpdate() override;

  void Play();
  void Stop();
};

}  // namespace game
