// Marks where the player is for everything that aims at or measures against
// the player (AI, ground weapons, missiles, bullets, direction indicators).
// The camera rig's follow component moves its entity.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class FollowPlayer;

class PlayerLocator : public engine::Component {
 public:
  glm::vec3 startPosition{0.0f};              // the locator's position at creation
  engine::Handle<FollowPlayer> followPlayer;  // the camera rig's follow component on this entity

  glm::vec3 GetPosition() const;

  void OnCreate() override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
