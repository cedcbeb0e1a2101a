// The shrink-and-rise animation of a picked-up (or expired) gem or parachute:
// the entity rises fast while it shrinks to under a twentieth of its size in
// about a third of a second, and stays so until its owner resets it.
#pragma once

#include <glm/glm.hpp>

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class ItemPickupEffect : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  static constexpr float startRatio = 1.0f;
  static constexpr float endRatio = 0.05f;
  static constexpr float ratioSpeed = 3.0f;      // per second
  static constexpr float elevateSpeed = 150.0f;  // units per second
  glm::vec3 initialScale{1.0f};  // local scale when the effect started
  glm::vec3 position{0.0f};      // world position; rises while the effect runs
  float ratio = 1;               // current scale factor
  bool running = false;
  bool destroyWhenFinished = false;

  // Gems and parachutes always pass false.
  void Play(bool destroyWhenEffectFinished);

  void OnUpdate() override;

  // Load check of a pickup's template: its entities are all tagged "Item", so
  // that bullets, missiles and planes pass through; "" when they are.
  static std::string CheckTaggedItem(const engine::Entity& root);
};

}  // namespace game
