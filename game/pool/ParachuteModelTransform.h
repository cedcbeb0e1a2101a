// The canopy model of a parachute: grows into view, shrinks away when the
// parachute ends (then sends it home) and sinks all the while. Touching the
// ground, water or a world object ends the parachute's chance of a pickup.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

namespace game {

class Parachute;

class ParachuteModelTransform : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  enum class state { appear = 0, disappear = 1 };

  float landingSpeed = 0;  // sinking speed, units per second; >= 0
  static constexpr float apperaingSpeed = 0.75f;
  static constexpr float disapperaingSpeed = 7.0f;
  static constexpr float minScaleWhenDisappearing = 0.1f;
  bool active = false;  // animating and sinking
  state currentState = state::appear;
  glm::vec3 initialScale{1.0f};     // the model's local scale on creation
  glm::vec3 initialPosition{0.0f};  // the model's local position on creation
  engine::Handle<Parachute> parachute;  // on this entity or above

  void OnCreate() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void Play(state newState);
  void StopAndResetToInitial();
};

}  // namespace game
