// Keeps its entity at a fixed offset from a target entity, optionally copying
// the target's orientation (level when horizontalised). Locators of AI planes
// and of movable objects ride along with their owner this way.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class Follow : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<engine::Entity> target;  // designer-set or set by the owner; empty: stays put
  bool followOrientation = false;
  bool horizontalize = false;             // with followOrientation: the target's pitch and yaw, roll 0
  glm::vec3 relPosition{0.0f};            // world offset from the target
  glm::vec3 initialPosition{0.0f};        // own world position on creation

  void OnCreate() override;
  void OnUpdate() override;

  void SetCurrentPositionAsRelative();
  void MoveToDesiredPosition();
  // An empty or destroyed target is refused: the old target and place are kept.
  void SetTarget(engine::Handle<engine::Entity> newTarget);
};

}  // namespace game
