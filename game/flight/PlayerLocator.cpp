/*
 * Reports the entity's current position. At creation it also records the starting position and
 * looks up the follow component on the same entity.
 */
#include "game/flight/PlayerLocator.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/camera/FollowPlayer.h"

namespace game {

glm::vec3 PlayerLocator::GetPosition() const { return transform().position(); }

void PlayerLocator::OnCreate() {
  startPosition = transform().position();
  followPlayer = entity().GetComponent<FollowPlayer>();
}

void PlayerLocator::Register(engine::Registry& r) { r.Register<PlayerLocator>("PlayerLocator"); }

}  // namespace game
