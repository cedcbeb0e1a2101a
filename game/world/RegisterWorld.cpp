/*
 * Passes one registry to the Register function of each world component in turn, so that their
 * names, fields, operations and checks become known through a single call.
 */
#include "game/world/RegisterWorld.h"

#include "engine/core/Registry.h"
#include "game/world/AtmoChange.h"
#include "game/world/LightBeacon.h"
#include "game/world/LightManager.h"
#include "game/world/MaterialManager.h"
#include "game/world/MenuBgMatController.h"
#include "game/world/MeshBounds.h"
#include "game/world/ObjectCycle.h"
#include "game/world/ReactiveWorldObjPart.h"
#include "game/world/ReactiveWorldObjWrapper.h"
#include "game/world/SmokeStaticSpiral.h"
#include "game/world/WorldCycle.h"
#include "game/world/WorldFixedObject.h"
#include "game/world/WorldTile.h"
#include "game/world/WorldTileLocator.h"
#include "game/world/WorldTileManager.h"

namespace game {

// A new world component needs its include above and its line here. Supporting records are
// registered by the component that uses them: ObjectCycle::Register adds DisabledDirections
// itself, so it has no line of its own.
void RegisterWorld(engine::Registry& r) {
  WorldTileManager::Register(r);
  WorldTile::Register(r);
  WorldTileLocator::Register(r);
  WorldCycle::Register(r);
  WorldFixedObject::Register(r);
  ObjectCycle::Register(r);
  ReactiveWorldObjWrapper::Register(r);
  ReactiveWorldObjPart::Register(r);
  AtmoChange::Register(r);
  MaterialManager::Register(r);
  LightManager::Register(r);
  LightBeacon::Register(r);
  MenuBgMatController::Register(r);
  SmokeStaticSpiral::Register(r);
  MeshBounds::Register(r);
}

}  // namespace game
