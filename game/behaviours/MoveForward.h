// Straight flight along the entity's axis on the smoothed frame delta
// (bullets). A positive speed moves against the forward axis: nose first.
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


class MoveForward : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  float speed = 0;  // units per second; set by bullets when they enter play

  void OnUpdate() override;
};

}  // namespace game
