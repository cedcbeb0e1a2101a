/*
 * Tells the tile manager which border the player's locator has touched, so that it can cycle the
 * world that way. Other colliders are ignored here; wrapping objects query the side themselves.
 */
#include "game/world/WorldCycle.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/world/WorldTileManager.h"

namespace game {

void WorldCycle::Register(engine::Registry& r) {
  r.Register<WorldCycle>("WorldCycle")
      .Field("worldTileManager", &WorldCycle::worldTileManager)
      .Field("thisBorderPosition", &WorldCycle::thisBorderPosition);
}

void WorldCycle::OnTriggerEnter(engine::Collider& other) {
  if (!other.entity().CompareTag("PlayerLocator")) return;
  if (WorldTileManager* m = worldTileManager.Get()) m->CycleWorld(thisBorderPosition);
}

}  // namespace game
