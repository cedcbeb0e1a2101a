// Continuous spin about the local axes. On a plane (a propeller) the rate follows
// the plane's boost and slowdown, and the spin ends when the plane breaks or is gone.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
class SpriteRenderer;
}  // namespace engine

namespace game {

class FlightModel;
class PlaneBehavioralModel;

class Rotate : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  float speedX = 0;  // degrees per second about the local axes
  float speedY = 0;
  float speedZ = 0;
  engine::Handle<engine::SpriteRenderer> rotoFake;  // optional sprite faking a fast spin; shown = enabled
  bool active = true;
  bool inUnscaledTime = false;
  glm::vec3 localRotationVector{0.0f};  // degrees per second in use
  glm::quat defaultRotation{1, 0, 0, 0};  // world rotation
  bool partOfPlane = false;               // a flight model was found on creation
  engine::Handle<FlightModel> parentFlightModel;
  engine::Handle<PlaneBehavioralModel> parentPlaneBehavioralModel;

  void OnCreate() override;
  void OnUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void Activate(bool activateWithRotoFake);
  void Deactivate();
  void ActivateRotoFake();
  void DeactivateRotoFake();
  void SetUpdateToUnscaledTime();
  glm::quat GetCurrentRotation() const;
  void SetCurrentRotation(const glm::quat& q);
  void SetDefaultRotationToCurrent();
  void SetRotationToDefault();
  void SetLocalRotationVectorFromInspectorValues();
};

}  // namespace game
