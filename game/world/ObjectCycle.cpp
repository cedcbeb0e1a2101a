/*
 * Carries the target of the Follow on this entity across the grid when this entity's trigger meets
 * a "WorldBorder". OnCreate resolves the target and its helpers once, and OnStart draws the
 * conditions for the first time. After that each border contact reads the side from the WorldCycle
 * and the grid size from the WorldTileManager, shifts the owner, clears its trails and draws the
 * conditions again.
 */
#include "game/world/ObjectCycle.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/behaviours/EnableBy.h"
#include "game/behaviours/ResetTrail.h"
#include "game/camera/Follow.h"
#include "game/world/WorldCycle.h"
#include "game/world/WorldTileManager.h"

namespace game {

void ObjectCycle::Register(engine::Registry& r) {
  r.RegisterRecord<DisabledDirections>("DisabledDirections")
      .Field("top", &DisabledDirections::top)
      .Field("bottom", &DisabledDirections::bottom)
      .Field("left", &DisabledDirections::left)
      .Field("right", &DisabledDirections::right);
  r.Register<ObjectCycle>("ObjectCycle")
      .Field("worldTileManager", &ObjectCycle::worldTileManager)
      .Field("disableOn", &ObjectCycle::disableOn)
      .Operation("RecallConditionalObjectEnableDisable", &ObjectCycle::RecallConditionalObjectEnableDisable);
}

// Without a Follow or a target the handles stay empty, and OnTriggerEnter then returns before it
// moves anything.
void ObjectCycle::OnCreate() {
  const Follow* follow = entity().GetComponent<Follow>();
  thisLocatorOwner = follow ? follow->target : nullptr;
  const engine::Entity* owner = thisLocatorOwner.Get();
  if (!owner) return;
  resetTrail = owner->GetComponentInChildren<ResetTrail>(true);
  enableBy = owner->GetComponent<EnableBy>();
}

void ObjectCycle::OnStart() { RecallConditionalObjectEnableDisable(); }

void ObjectCycle::RecallConditionalObjectEnableDisable() {
  if (EnableBy* e = enableBy.Get()) e->EnableDisableBy();
}

void ObjectCycle::OnTriggerEnter(engine::Collider& other) {
  if (!other.entity().CompareTag("WorldBorder")) return;
  engine::Entity* owner = thisLocatorOwner.Get();
  const WorldCycle* border = other.entity().GetComponent<WorldCycle>();
  const WorldTileManager* world = worldTileManager.Get();
  // The owner, the border's side and the grid size are all needed for a wrap; if one is missing,
  // nothing moves and no trail is cleared.
  if (!owner || !border || !world) return;
  const float depth = world->tileSize * static_cast<float>(world->rows);
  const float width = world->tileSize * static_cast<float>(world->columns);
  // Each shift is one full grid length away from the border touched: with tileSize 100 and 3 rows,
  // depth is 300, so an owner at z 140 touching Top lands at z -160.
  switch (border->GetThisBorderPosition()) {
    case DataTypes::Direction::Top:
      if (!disableOn.top) owner->transform().Translate({0, 0, -depth});
      break;
    case DataTypes::Direction::Bottom:
      if (!disableOn.bottom) owner->transform().Translate({0, 0, depth});
      break;
    case DataTypes::Direction::Left:
      if (!disableOn.left) owner->transform().Translate({width, 0, 0});
      break;
    case DataTypes::Direction::Right:
      if (!disableOn.right) owner->transform().Translate({-width, 0, 0});
      break;
  }
  // This comes after the shift, so that no trail is left stretched across the world. It also runs
  // for a side barred by disableOn.
  if (ResetTrail* t = resetTrail.Get()) t->ResetTrails();
  RecallConditionalObjectEnableDisable();
}

}  // namespace game
