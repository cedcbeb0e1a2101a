// Grows or shrinks with a rate that decays, on game time (water ripples). With
// destroyParentOnZeroScale the parent goes once the scale would reach zero.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {


class Scale : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  float speed = 0;    // scale-ratio change per second; decays while running
  float release = 0;  // decrease of speed per second
  bool playOnAwake = true;
  bool destroyParentOnZeroScale = false;
  bool running = false;
  glm::vec3 initialScale{1.0f};  // local scale on creation
  float ratio = 1;

  void OnCreate() override;
  void OnUpdate() override;

  void Play();
  void Stop();
};

}  // namespace game
