// Turns towards the player on the horizontal plane, but only while the player
// stays within a sector around the heading the entity had on creation.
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

class GameManager;

class TurnToPlayer : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameManager> gameManager;  // the way to the player locator
  float turnSpeed = 1;      // interpolation factor per second
  float maxDeltaAngle = 0;  // degrees either side of initialRotation; 0 means no limit
  glm::quat initialRotation{1, 0, 0, 0};  // world rotation on creation
  glm::vec3 relativePosition{0.0f};
  glm::quat desiredRotation{1, 0, 0, 0};

  void OnCreate() override;
  void OnUpdate() override;

  // One frame of turning towards the player standing at playerPosition.
  void TurnTowards(const glm::vec3& playerPosition);
};

}  // namespace game
