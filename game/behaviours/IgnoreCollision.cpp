/*
 * Switches contacts between the entity's own collider and the listed capsules off and on again.
 * OnCreate picks the own collider, so it must run before the other two methods, which do nothing
 * without it. Initialize applies the list as it stands, and ReactivateDefaultCollisionState undoes
 * it and clears the handles.
 */
#include "game/behaviours/IgnoreCollision.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace game {

void IgnoreCollision::Register(engine::Registry& r) {
  r.Register<IgnoreCollision>("IgnoreCollision")
      .Field("ignoreList", &IgnoreCollision::ignoreList)
      .Operation("Initialize", &IgnoreCollision::Initialize)
      .Operation("ReactivateDefaultCollisionState", &IgnoreCollision::ReactivateDefaultCollisionState);
}

void IgnoreCollision::OnCreate() {
  engine::Collider* c = entity().GetComponent<engine::SphereCollider>();
  if (!c) c = entity().GetComponent<engine::CapsuleCollider>();
  if (!c) c = entity().GetComponent<engine::BoxCollider>();
  col = c;
}

void IgnoreCollision::Initialize() {
  engine::Collider* own = col.Get();
  engine::PhysicsWorld* world = engine().GetSubsystem<engine::PhysicsWorld>();
  // Volumes added to the list after this call are not ignored until it is called again.
  if (!own || !world) return;
  // Slots emptied by an earlier restore, or whose volume was destroyed, are skipped.
  for (auto& h : ignoreList)
    if (engine::CapsuleCollider* other = h.Get()) world->IgnoreCollision(*own, *other, true);
}

void IgnoreCollision::ReactivateDefaultCollisionState() {
  engine::Collider* own = col.Get();
  if (!own || ignoreList.empty()) return;
  engine::PhysicsWorld* world = engine().GetSubsystem<engine::PhysicsWorld>();
  for (auto& h : ignoreList) {
    if (engine::CapsuleCollider* other = h.Get())
      if (world) world->IgnoreCollision(*own, *other, false);
    // The slot is emptied but stays in the vector, so the list keeps its length and can be
    // refilled by index. A later Initialize skips it until then.
    h.Reset();
  }
}

}  // namespace game
