/*
 * Turns trigger contacts with an entity tagged "CameraLocator" into show and hide calls on the
 * tile above: early contacts show it at once, later ones and departures go through the tile's
 * random delay.
 */
#include "game/world/WorldTileLocator.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/world/WorldTile.h"

namespace game {

void WorldTileLocator::Register(engine::Registry& r) { r.Register<WorldTileLocator>("WorldTileLocator"); }

void WorldTileLocator::OnCreate() {
  const engine::Entity* p = entity().parent();
  // Without a tile above, the handle stays empty and both handlers do nothing.
  parentTile = p ? p->GetComponent<WorldTile>() : nullptr;
}

void WorldTileLocator::OnTriggerEnter(engine::Collider& other) {
  WorldTile* tile = parentTile.Get();
  if (!tile || !other.entity().CompareTag("CameraLocator")) return;
  if (engine().time().sceneTime < maxTimeSinceLevelLoad)
    tile->Show();
  else
    tile->ShowRandomlyDelayed();
}

void WorldTileLocator::OnTriggerExit(engine::Collider& other) {
  WorldTile* tile = parentTile.Get();
  if (tile && other.entity().CompareTag("CameraLocator")) tile->HideRandomlyDelayed();
}

}  // namespace game
