// Constant drift on game time. A positive speed component moves the entity
// towards negative coordinates.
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


class Move : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  glm::vec3 speed{0.0f};  // units per second, subtracted
  bool localPosition = false;

  void OnUpdate() override;
};

}  // namespace game
