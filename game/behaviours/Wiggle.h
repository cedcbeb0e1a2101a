// Turns back and forth between two limits either side of its rest rotation,
// pausing at each end (flaps, turrets, antennae). On a plane it stops when the
// plane breaks or is gone, or when its own part comes off.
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

class FlightModel;
class PlaneBehavioralModel;
class PlanePartBehavioralModel;

class Wiggle : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  float speed = 0;            // swing progress per second (1 = a swing per second)
  glm::vec3 range{0.0f};      // Euler degrees of the swing to each side
  float waitBeforeTurn = 0;   // seconds of game time at each end
  bool active = true;
  bool turning = false;
  glm::quat initialRotation{1, 0, 0, 0};  // local rotation on creation
  glm::quat endRotation[2]{{1, 0, 0, 0}, {1, 0, 0, 0}};  // [0] +range, [1] -range
  int direction = 0;                      // 0 or 1: the endRotation entry the swing heads for
  bool partOfPlane = false;
  engine::Handle<FlightModel> parentFlightModel;
  engine::Handle<PlaneBehavioralModel> parentPlaneBehavioralModel;
  engine::Handle<PlanePartBehavioralModel> parentPlanePartBehavioralModel;  // on this entity; none counts as attached
  float t = 0;  // swing progress, 0..1

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void Reset();
  void Deactivate();

 private:
  engine::Routine WaitBeforeTurnCoroutine();
};

}  // namespace game
