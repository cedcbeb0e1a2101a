// Turns back and forth between two limits either side of its rest rotation,
// pausing at each end (flaps, turrets, antennae).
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
  // The plane and part break-up models are not in the game yet: until then a
  // plane counts as broken once its flight model is gone, a part as attached.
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
