/*
 * Checks that IgnoreCollision makes the physics world ignore contacts between its own collider and
 * those in ignoreList, and later undoes it. Initialize walks the list and marks the pairs;
 * ReactivateDefaultCollisionState clears them and empties the slots, so the list must be filled
 * again before another Initialize can have an effect. Both calls have to cope with colliders
 * destroyed in the meantime and with an entity that has no collider.
 */
#include "game/behaviours/IgnoreCollision.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using IgnoreCollisionTest = BehaviourFixture;

TEST_F(IgnoreCollisionTest, IgnoresTheListedVolumesAndGivesThemBack) {
  auto* launcher = Spawn(R"({ "name": "Launcher", "components": [ { "type": "Rigidbody", "isKinematic": true },
      { "type": "CapsuleCollider", "radius": 1, "height": 4 } ],
      "children": [ { "name": "Wing", "components": [ { "type": "CapsuleCollider", "radius": 1, "height": 2 } ] } ] })");
  auto* missile = Spawn(R"({ "name": "Missile", "components": [ { "type": "BoxCollider" },
      { "type": "SphereCollider", "radius": 0.5, "isTrigger": true }, { "type": "IgnoreCollision" } ] })");
  auto* ic = missile->GetComponent<game::IgnoreCollision>();
  auto* world = engine->GetSubsystem<engine::PhysicsWorld>();
  auto* body = launcher->GetComponent<engine::CapsuleCollider>();
  auto* wing = launcher->FindChild("Wing")->GetComponent<engine::CapsuleCollider>();
  // The box comes first in the JSON and the sphere is still chosen, so the pick does not follow
  // component order.
  ASSERT_EQ(ic->col.Get(), missile->GetComponent<engine::SphereCollider>());  // sphere before box

  // The wing sits on a child of the launcher and is listed in its own right beside the body.
  ic->ignoreList = {body, wing};
  ic->Initialize();
  EXPECT_TRUE(world->IsCollisionIgnored(*ic->col, *body));
  EXPECT_TRUE(world->IsCollisionIgnored(*ic->col, *wing));

  ic->ReactivateDefaultCollisionState();
  EXPECT_FALSE(world->IsCollisionIgnored(*ic->col, *body));
  EXPECT_FALSE(world->IsCollisionIgnored(*ic->col, *wing));
  for (const auto& h : ic->ignoreList) EXPECT_FALSE(h);  // slots emptied
  ic->Initialize();  // emptied slots are skipped, not followed
  // If the slot still held the body, the second Initialize would have made this pair ignored
  // again.
  EXPECT_FALSE(world->IsCollisionIgnored(*ic->col, *body));
}

TEST_F(IgnoreCollisionTest, DestroyedVolumesAreSkipped) {
  auto* launcher = Spawn(R"({ "components": [ { "type": "CapsuleCollider" } ],
      "children": [ { "name": "Gone", "components": [ { "type": "CapsuleCollider" } ] } ] })");
  auto* missile = Spawn(R"({ "components": [ { "type": "SphereCollider" }, { "type": "IgnoreCollision" } ] })");
  auto* ic = missile->GetComponent<game::IgnoreCollision>();
  auto* kept = launcher->GetComponent<engine::CapsuleCollider>();
  ic->ignoreList = {kept, launcher->FindChild("Gone")->GetComponent<engine::CapsuleCollider>()};
  // Destroyed after it was listed, so Initialize meets one live collider and one that is gone.
  engine->DestroyImmediate(launcher->FindChild("Gone"));
  ic->Initialize();
  EXPECT_TRUE(engine->GetSubsystem<engine::PhysicsWorld>()->IsCollisionIgnored(*ic->col, *kept));
  // The remaining collider goes while its pair is still ignored, so the restore finds no live
  // collider in the list.
  engine->DestroyImmediate(launcher);
  ic->ReactivateDefaultCollisionState();  // both gone now: nothing to restore, no crash
  engine->Frame();
}

TEST_F(IgnoreCollisionTest, WithoutAVolumeOfItsOwnNothingHappens) {
  auto* other = Spawn(R"({ "components": [ { "type": "CapsuleCollider" } ] })");
  auto* ic = Spawn(R"({ "components": [ { "type": "IgnoreCollision" } ] })")->GetComponent<game::IgnoreCollision>();
  ic->ignoreList = {other->GetComponent<engine::CapsuleCollider>()};
  // With no collider to pair, both calls must leave the list alone; a restore that ran as usual
  // would empty slot 0.
  ic->Initialize();
  ic->ReactivateDefaultCollisionState();
  EXPECT_TRUE(ic->ignoreList[0]);  // no own volume: the list is left as it was
}

}  // namespace
