// Shuttles along a line: movingTime of game time one way, a pause of real time,
// the same way back, a pause, and so on.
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


class MoveAndMoveBack : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  glm::vec3 speed{0.0f};    // units per second, subtracted on the outward leg
  float movingTime = 0;     // seconds of game time per leg
  float waitBeforeTurn = 0; // real seconds of pause at each end
  bool localPosition = false;
  int direction = 1;        // +1 outward, -1 back
  float timeElapsed = 0;    // game time into the outward leg
  double waitUntil = 0;     // real time before which nothing moves

  void OnCreate() override;
  void OnUpdate() override;
};

}  // namespace game
