#include "game/flight/PlayerLocator.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace game {

glm::vec3 PlayerLocator::GetPosition() const { return transform().position(); }

void PlayerLocator::OnCreate() {
  startPosition = transform().position();
  // followPlayer is found here once the camera rig's follow component exists.
}

void PlayerLocator::Register(engine::Registry& r) { r.Register<PlayerLocator>("PlayerLocator"); }

}  // namespace game
