/*
 * Builds small scenes, runs real engine frames and checks which contact hooks arrive, on which
 * entity, in what order and how often. The fixture's Recorder components write lines such as "Zone
 * enter Plane" into the shared log_, and an entity without a Recorder leaves no lines of its own.
 * Pose, shape and layer changes are followed by Steps before their events are checked, while
 * switching a volume off must log its exit before the call returns. Further tests query the world
 * directly with sweeps and rays, load scenes with physics settings, compare two whole runs and
 * read the trace output.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// What carries the volume: Static means that no Rigidbody is added at all, the other two add one
// through Body().
enum class Side { Static, Kinematic, Dynamic };

// One row of the pair rules. With events true, the trigger flags decide which hooks are expected:
// one trigger on either side gives enter and exit, two solids give a hit on each side.
struct PairCase {
  const char* name;
  Side moverBody;
  bool moverTrigger;
  Side targetBody;
  bool targetTrigger;
  bool events;  // enter and exit expected
};

class PairKinds : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// A volume teleported into another one and out again: one enter and one exit
// on each side, or nothing at all when the pair rules say so.
TEST_P(PairKinds, TeleportInAndOutGivesOneEnterAndOneExitPerSide) {
  const PairCase& c = GetParam();
  engine::Entity* target = Make("Target", {0, 0, 0});
  // Body() turns gravity off for kinematic bodies alone, so the extra call keeps a dynamic one
  // from falling away between the steps.
  if (c.targetBody != Side::Static) Body(target, c.targetBody == Side::Kinematic)->SetUseGravity(false);
  Box(target, {2, 2, 2}, c.targetTrigger);
  Record(target);
  // The target box spans -1 to 1 on x and the sphere here starts at 9.5, so the first two steps
  // must log nothing.
  engine::Entity* mover = Make("Mover", {10, 0, 0});
  if (c.moverBody != Side::Static) Body(mover, c.moverBody == Side::Kinematic)->SetUseGravity(false);
  Sphere(mover, 0.5f, c.moverTrigger);
  Record(mover);
  Steps(2);
  EXPECT_TRUE(log_.empty()) << Joined();

  // At x = 0.5 the sphere covers 0 to 1, well inside the target.
  mover->transform().SetPosition({0.5f, 0, 0});
  Steps(1);
  Steps(3);  // staying inside gives nothing more
  mover->transform().SetPosition({10, 0, 0});
  Steps(3);

  const bool anyTrigger = c.moverTrigger || c.targetTrigger;
  if (!c.events) {
    EXPECT_TRUE(log_.empty()) << Joined();
  } else if (anyTrigger) {
    // The exact order matters: Target was made first, so its side is called first for the enter
    // and again for the exit.
    EXPECT_EQ(log_, (Log{"Target enter Mover", "Mover enter Target", "Target exit Mover", "Mover exit Target"}))
        << Joined();
  } else {
    // Recorder has no hook for the end of a solid contact, so one hit per side is the whole
    // expectation. Counting instead of comparing the log leaves the order of the two sides open.
    EXPECT_EQ(Count("Mover hit Target"), 1) << Joined();
    EXPECT_EQ(Count("Target hit Mover"), 1) << Joined();
  }
}

// The two rows without events are the ones that pin the rules: a trigger and a solid with no body
// on either side, and two solids of which neither is dynamic. The name in each row becomes the
// last part of the test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Physics, PairKinds,
    ::testing::Values(PairCase{"KinematicTriggerStaticSolid", Side::Kinematic, true, Side::Static, false, true},
                      PairCase{"KinematicTriggerStaticTrigger", Side::Kinematic, true, Side::Static, true, true},
                      PairCase{"KinematicSolidStaticTrigger", Side::Kinematic, false, Side::Static, true, true},
                      PairCase{"TriggerAgainstTriggerBothKinematic", Side::Kinematic, true, Side::Kinematic, true, true},
                      PairCase{"DynamicSolidStaticTrigger", Side::Dynamic, false, Side::Static, true, true},
                      PairCase{"StaticTriggerStaticSolidNoBody", Side::Static, true, Side::Static, false, false},
                      PairCase{"KinematicSolidStaticSolidNoDynamic", Side::Kinematic, false, Side::Static, false, false},
                      PairCase{"DynamicSolidKinematicSolid", Side::Dynamic, false, Side::Kinematic, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes the same overlap away in three ways and checks after each that exits have caught up with
// enters. Just the zone records, so the counts are not mixed with lines from the plane.
TEST_F(PhysicsTest, DisablingDeactivatingOrDestroyingAVolumeInsideEndsItsOverlapOnce) {
  engine::Entity* zone = Make("Zone", {0, 0, 0});
  Box(zone, {4, 4, 4}, true);
  Record(zone);
  engine::Entity* plane = Make("Plane", {0, 0, 0});
  Body(plane, true);
  auto* volume = Sphere(plane, 0.5f, true);
  Steps(1);
  ASSERT_EQ(log_, (Log{"Zone enter Plane"}));

  volume->SetEnabled(false);
  EXPECT_EQ(log_.back(), "Zone exit Plane");  // at once, not at the next step
  // The exit was already delivered by SetEnabled; these steps would show a second one if the world
  // also found the pair gone by itself.
  Steps(2);
  EXPECT_EQ(Count("Zone exit Plane"), 1);

  volume->SetEnabled(true);  // enabled while inside: enter at the next step
  EXPECT_EQ(Count("Zone enter Plane"), 1);
  Steps(1);
  EXPECT_EQ(Count("Zone enter Plane"), 2);

  // Checked after a step, so this part does not settle whether deactivation reports its exit at
  // once, as disabling the volume does.
  plane->SetActive(false);
  Steps(1);
  EXPECT_EQ(Count("Zone exit Plane"), 2);
  plane->SetActive(true);
  Steps(1);
  EXPECT_EQ(Count("Zone enter Plane"), 3);

  // Destroy is deferred, so a full frame must pass before the plane is gone. Three enters and
  // three exits at the end mean that no overlap was left open or closed twice.
  engine_->Destroy(plane);
  engine_->Frame();  // destroyed at the end of this frame
  Steps(2);
  EXPECT_EQ(Count("Zone exit Plane"), 3);
  EXPECT_EQ(Count("Zone enter Plane"), 3) << Joined();
}

// The fields are written directly, with no call that tells the world, so the step itself has to
// notice them.
TEST_F(PhysicsTest, ShapeFieldsChangedByCodeTakeEffectAtTheNextStep) {
  engine::Entity* zone = Make("Zone", {0, 0, 0});
  Box(zone, {1, 1, 1}, true);
  engine::Entity* plane = Make("Plane", {3, 0, 0});
  Body(plane, true);
  auto* volume = Sphere(plane, 0.5f, true);
  Record(plane);
  Steps(1);
  // The sphere at x = 3 now reaches back to 0, into the zone's -0.5 to 0.5; with the radius of 0.5
  // it began at 2.5.
  volume->radius = 3;
  Steps(1);
  EXPECT_EQ(log_, (Log{"Plane enter Zone"}));
  // The offset puts the sphere's centre at x = 8 and its near edge at 5, clear of the zone
  // although the entity has not moved.
  volume->center = {5, 0, 0};
  Steps(1);
  EXPECT_EQ(log_.back(), "Plane exit Zone");
  volume->center = {0, 0, 0};
  volume->isTrigger = false;  // a solid kinematic volume against a static trigger still counts
  Steps(1);
  EXPECT_EQ(log_, (Log{"Plane enter Zone", "Plane exit Zone", "Plane enter Zone"})) << Joined();
}

TEST_F(PhysicsTest, EventsReachTheVolumesEntityAndItsBodysEntity) {
  engine::Entity* plane = Make("Plane", {0, 0, 0});
  Body(plane, true);
  Record(plane);
  engine::Entity* wing = Make("Wing", {0, 0, 0}, plane);
  Sphere(wing, 0.5f, true);
  Record(wing);
  engine::Entity* wall = Make("Wall", {0, 0, 0});
  Box(wall, {1, 1, 1}, false);
  Steps(1);
  // The volume's own entity hears the event first, then the entity that holds the body. The wall
  // has no Recorder, hence no lines from its side.
  EXPECT_EQ(log_, (Log{"Wing enter Wall", "Plane enter Wall"}));
  EXPECT_EQ(wing->GetComponent<engine::SphereCollider>()->attachedRigidbody(),
            plane->GetComponent<engine::Rigidbody>());
}

// Solid volumes of one body share a Bullet object; events must still name the one that touched.
TEST_F(PhysicsTest, BodyWithSeveralVolumesReportsTheOneThatTouched) {
  // The zone covers x from 1.25 to 2.75. Right, at 1.5 to 2.5, falls through it, while Left, at
  // -2.5 to -1.5, stays clear as long as the body falls straight.
  engine::Entity* zone = Make("Zone", {2, 0, 0});
  Box(zone, {1.5f, 1, 1.5f}, true);
  Record(zone);
  engine::Entity* wreck = Make("Wreck", {0, 3, 0});
  Body(wreck, false);
  Record(wreck);
  engine::Entity* left = Make("Left", {-2, 3, 0}, wreck);
  Box(left, {1, 1, 1}, false);
  Record(left);
  engine::Entity* right = Make("Right", {2, 3, 0}, wreck);
  Box(right, {1, 1, 1}, false);
  Record(right);
  Steps(1);
  // Both a plain ray (radius 0) and a thick sweep must get from the shared object back to the
  // single volume that was hit.
  for (float radius : {0.0f, 0.2f}) {
    auto l = world_.SweepFirst({-2, 10, 0}, {-2, -10, 0}, radius);
    auto r = world_.SweepFirst({2, 10, 0}, {2, -10, 0}, radius);
    ASSERT_TRUE(l && r);
    EXPECT_EQ(l->collider, left->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(r->collider, right->GetComponent<engine::BoxCollider>());
  }
  // With the step above this makes 60 steps, or 1.2 seconds at 0.02 seconds a step, enough to fall
  // from y = 3 past the zone.
  Steps(59);
  EXPECT_EQ(Count("Zone enter Right"), 1) << Joined();
  EXPECT_EQ(Count("Right enter Zone"), 1);
  // Wreck has no volume of its own; it hears the event because it holds the body.
  EXPECT_EQ(Count("Wreck enter Zone"), 1);
  EXPECT_EQ(Count("Zone enter Left") + Count("Left enter Zone"), 0) << Joined();
  EXPECT_LT(wreck->transform().position().y, 0.0f) << "the body fell through the trigger";
}

TEST_F(PhysicsTest, ExcludedPairGetsExitThenNothingUntilTheExclusionIsUndone) {
  engine::Entity* missile = Make("Missile", {0, 0, 0});
  Body(missile, true);
  auto* missileVolume = Sphere(missile, 0.5f, true);
  Record(missile);
  // Launcher and Other each sit 0.2 from the missile, far less than the two radii of 0.5 together,
  // so both pairs overlap from the first step.
  engine::Entity* launcher = Make("Launcher", {0.2f, 0, 0});
  Body(launcher, true);
  auto* launcherVolume = Sphere(launcher, 0.5f, true);
  engine::Entity* other = Make("Other", {-0.2f, 0, 0});
  Body(other, true);
  Sphere(other, 0.5f, true);
  Steps(1);
  ASSERT_EQ(Count("Missile enter Launcher"), 1);

  world_.IgnoreCollision(*missileVolume, *launcherVolume);
  // The arguments are swapped on purpose: an exclusion holds for the pair, in whichever order it
  // is named.
  EXPECT_TRUE(world_.IsCollisionIgnored(*launcherVolume, *missileVolume));
  Steps(1);
  EXPECT_EQ(Count("Missile exit Launcher"), 1);
  launcher->transform().Translate({0.01f, 0, 0});  // moving must not bring the pair back
  Steps(3);
  EXPECT_EQ(Count("Missile enter Launcher"), 1);
  EXPECT_EQ(Count("Missile exit Other"), 0);  // other pairs are untouched

  // False lifts the exclusion. The volumes still overlap, so the pair comes back as a new enter
  // without anything having to move.
  world_.IgnoreCollision(*missileVolume, *launcherVolume, false);
  Steps(1);
  EXPECT_EQ(Count("Missile enter Launcher"), 2) << Joined();
}

// Runs once with an awake crate and once with a sleeping one. A sleeping body is not simulated
// until something wakes it, so ignoring the pair also has to wake the crate or it would hang in
// the air.
TEST_F(PhysicsTest, IgnoringATouchingSolidPairStopsItsResponseAtOnce) {
  for (bool asleep : {false, true}) {
    SCOPED_TRACE(asleep ? "resting asleep" : "resting awake");
    const float x = asleep ? 100.0f : 0.0f;  // one world, two places
    // The ground's top is at y = 0 and the crate's bottom starts there too, so the crate rests
    // from the beginning instead of dropping.
    engine::Entity* ground = Make("Ground", {x, -0.5f, 0});
    Box(ground, {10, 1, 10}, false);
    engine::Entity* box = Make("Crate", {x, 0.5f, 0});
    engine::Rigidbody* body = Body(box, false);
    auto* crate = Box(box, {1, 1, 1}, false);
    Steps(10);
    // The loop runs in the asleep round alone. The limit of 600 frames turns a crate that never
    // sleeps into a failed assertion below instead of an endless test.
    for (int i = 0; i < 600 && asleep && !body->IsSleeping(); ++i) engine_->Frame();
    ASSERT_EQ(body->IsSleeping(), asleep);
    ASSERT_NEAR(box->transform().position().y, 0.5f, 0.05f);

    world_.IgnoreCollision(*crate, *ground->GetComponent<engine::BoxCollider>());
    Steps(1);
    // One step is enough to tell: over 0.02 seconds any pull stronger than 5 units per second
    // squared passes 0.1, while a crate that is still held or asleep stays near zero.
    EXPECT_LT(body->velocity().y, -0.1f) << "the ground still holds the crate up";
    Steps(24);
    EXPECT_LT(box->transform().position().y, 0.5f - 1.0f);
  }
}

TEST_F(PhysicsTest, SceneLayerMatrixAndOverlapsAtSceneStart) {
  engine_->LoadSceneNow("physics_layers");
  // These Recorders come from the scene file and start with a null log, so they would record
  // nothing. They must be connected before the first step, which is when the starting overlaps are
  // reported.
  for (const auto& e : engine_->entities())
    if (e)
      if (auto* r = e->GetComponent<Recorder>()) r->log = &log_;
  const auto& layers = engine_->layers();
  int enemy = layers.NameToLayer("enemy AI Plane Part");
  int boss = layers.NameToLayer("boss AI Plane Part");
  int part = layers.NameToLayer("AI Plane Part");
  EXPECT_FALSE(world_.GetLayerCollision(enemy, boss));
  EXPECT_TRUE(world_.GetLayerCollision(enemy, part));
  EXPECT_TRUE(world_.GetLayerCollision(0, boss));

  Steps(1);  // what overlaps at the start enters on the first step
  EXPECT_EQ(Count("Zone enter Enemy"), 1);
  EXPECT_EQ(Count("Zone enter Boss"), 1);
  EXPECT_EQ(Count("Enemy enter Part"), 1);
  EXPECT_EQ(Count("Boss enter Part"), 1);
  // Neither side may hear the excluded pair, so the two counts are added and the sum must be zero.
  EXPECT_EQ(Count("Enemy enter Boss") + Count("Boss enter Enemy"), 0) << Joined();

  // Changing the matrix at run time takes effect at the next step.
  world_.SetLayerCollision(enemy, part, false);
  // An overlap that is already open has to be closed with an exit when its layers stop colliding,
  // not just dropped.
  Steps(1);
  EXPECT_EQ(Count("Enemy exit Part"), 1);

  // The next scene without a physics section gets the default: everything collides.
  engine_->LoadSceneNow("physics_empty");
  EXPECT_TRUE(world_.GetLayerCollision(enemy, boss));
}

TEST_F(PhysicsTest, AnAbandonedStagedSceneLeavesNoPhysicsSettingsBehind) {
  auto op = engine_->LoadSceneAsync("physics_layers");
  // Holding back activation keeps the scene staged during the next two frames, so the later
  // LoadScene finds it pending and cancels it. The assertion on cancelled makes sure that the
  // matrix check below tests that path.
  op->allowSceneActivation = false;
  engine_->RunFrames(2);  // read and staged, matrix and all
  engine_->LoadScene("physics_empty");
  engine_->Frame();
  ASSERT_TRUE(op->cancelled);
  EXPECT_TRUE(world_.GetLayerCollision(1, 2));  // physics_layers' "enemy" and "boss" would not collide
}

// The error must name the scene and say where or what is wrong, so each case looks for two
// separate fragments in the same message.
TEST_F(PhysicsTest, MalformedPhysicsDataFailsWithFileAndPath) {
  struct Case {
    const char* scene;
    const char* expected;
  };
  for (const Case& c : {Case{"physics_bad_section", "/physics/layerCollisions/0"},
                        Case{"physics_bad_capsule", "direction must be"}}) {
    try {
      engine_->LoadSceneNow(c.scene);
      // Reached if the load did not throw; without it a scene that is wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << c.scene << " loaded";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.scene), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

// First's enter hook destroys Second and deactivates Third while events of the same step are still
// to be delivered. The two rounds cover the deferred and the immediate kind of destruction.
TEST_F(PhysicsTest, EntityDestroyedOrDeactivatedByAnEarlierEventGetsNoLaterOne) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    log_.clear();
    engine::Entity* zone = Make("Zone", {0, 0, 0});
    // The zone reaches from -2 to 2, so the three bodies at 20, 30 and 40 start well outside.
    Box(zone, {4, 4, 4}, true);
    engine::Entity* first = Make("First", {20, 0, 0});
    Body(first, true);
    Sphere(first, 0.5f, true);
    engine::Entity* second = Make("Second", {30, 0, 0});
    Body(second, true);
    Sphere(second, 0.5f, true);
    Record(second);
    engine::Entity* third = Make("Third", {40, 0, 0});
    Body(third, true);
    Sphere(third, 0.5f, true);
    Record(third);
    Recorder* firstLog = Record(first);
    firstLog->onEnter = [&](engine::Collider&) {
      if (immediate) {
        engine_->DestroyImmediate(second);
      } else {
        engine_->Destroy(second);
      }
      third->SetActive(false);
    };
    Steps(1);
    log_.clear();
    // All three enter the zone (and each other) in the same step.
    first->transform().SetPosition({0, 0, 0});
    second->transform().SetPosition({0.1f, 0, 0});
    third->transform().SetPosition({-0.1f, 0, 0});
    Steps(1);
    // The hook holds a pointer to Second, which is gone after this round's destruction, so it is
    // taken off before another frame can call it again.
    firstLog->onEnter = nullptr;
    engine_->Frame();
    EXPECT_GE(Count("First enter Zone"), 1);
    // Second may not appear at all, neither as receiver nor as the other side. For Third the
    // search is for "Third enter", lines it received itself, so First may still mention it.
    for (const auto& line : log_) {
      EXPECT_EQ(line.find("Second"), std::string::npos) << Joined();
      EXPECT_EQ(line.find("Third enter"), std::string::npos) << Joined();
    }
    // Second was already destroyed by the hook. The others go now so that the next round can reuse
    // the same places without stray overlaps.
    engine_->DestroyImmediate(zone);
    engine_->DestroyImmediate(first);
    engine_->DestroyImmediate(third);
  }
}

TEST_F(PhysicsTest, VolumeDisabledInsideAHookGetsNoFurtherEventsThatStep) {
  engine::Entity* bullet = Make("Bullet", {20, 0, 0});
  Body(bullet, true);
  auto* volume = Sphere(bullet, 0.2f, true);
  Recorder* rec = Record(bullet);
  rec->onEnter = [&](engine::Collider&) { volume->SetEnabled(false); };
  engine::Entity* a = Make("A", {0, 0, 0});
  Box(a, {1, 1, 1}, true);
  engine::Entity* b = Make("B", {0.3f, 0, 0});
  Box(b, {1, 1, 1}, true);
  Steps(1);
  // The bullet covers x from -0.05 to 0.35, A ends at 0.5 and B begins at -0.2.
  bullet->transform().SetPosition({0.15f, 0, 0});  // inside both at once
  Steps(1);
  // Which box comes first is left open; the sum shows that exactly one enter got through before
  // the volume was switched off.
  EXPECT_EQ(Count("Bullet enter A") + Count("Bullet enter B"), 1) << Joined();
  Steps(2);
  EXPECT_EQ(Count("Bullet enter A") + Count("Bullet enter B"), 1) << Joined();
}

// A bullet that stops (switches its volume off) in its own enter hook: the
// volume it met still hears that enter and then the exit, whichever of the two
// was made first and so is called first.
TEST_F(PhysicsTest, BothSidesHearAnEnterAfterOneSideSwitchedItsVolumeOff) {
  for (bool bulletFirst : {true, false}) {
    SCOPED_TRACE(bulletFirst ? "bullet made first" : "target made first");
    log_.clear();
    engine::Entity* bullet = nullptr;
    // Declared outside makeBullet because the hook captures it by reference and runs long after
    // that lambda has returned.
    engine::SphereCollider* volume = nullptr;
    auto makeBullet = [&] {
      bullet = Make("Bullet", {20, 0, 0});
      Body(bullet, true);
      volume = Sphere(bullet, 0.2f, true);
      Record(bullet)->onEnter = [&](engine::Collider&) { volume->SetEnabled(false); };
    };
    if (bulletFirst) makeBullet();
    engine::Entity* target = Make("Target", {0, 0, 0});
    Box(target, {2, 2, 2}, true);
    Record(target);
    if (!bulletFirst) makeBullet();
    Steps(1);
    bullet->transform().SetPosition({0, 0, 0});
    Steps(3);
    EXPECT_EQ(Count("Bullet enter Target"), 1) << Joined();
    EXPECT_EQ(Count("Target enter Bullet"), 1) << Joined();
    EXPECT_EQ(Count("Bullet exit Target"), 1) << Joined();
    EXPECT_EQ(Count("Target exit Bullet"), 1) << Joined();
    // Together with the four counts this rules out further lines, such as a second exit when the
    // world next looks at the pair.
    EXPECT_EQ(log_.size(), 4u) << Joined();
    engine_->DestroyImmediate(bullet);
    engine_->DestroyImmediate(target);
  }
}

// A hook that throws is reported; the same side's next component and the other side still hear the event.
TEST_F(PhysicsTest, AThrowingContactHookIsReportedAndTheOthersStillHear) {
  engine::Entity* bullet = Make("Bullet", {20, 0, 0});
  Body(bullet, true);
  Sphere(bullet, 0.2f, true);
  // Recorder logs its line before it calls onEnter, so the throwing component still leaves one.
  // Together with the second Recorder added below, that makes the two "Bullet enter Target" lines
  // expected at the end.
  Record(bullet)->onEnter = [](engine::Collider&) { throw std::runtime_error("bad bullet"); };
  Record(bullet);
  engine::Entity* target = Make("Target", {0, 0, 0});
  Box(target, {2, 2, 2}, true);
  Record(target);
  Steps(1);
  // Capture starts after the first step, so it holds just the output of the step in which the hook
  // throws.
  testing::internal::CaptureStderr();
  bullet->transform().SetPosition({0, 0, 0});
  Steps(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("PhysicsTestRecorder on 'Bullet': OnTriggerEnter threw: bad bullet"), std::string::npos) << err;
  EXPECT_EQ(Count("Bullet enter Target"), 2) << Joined();
  EXPECT_EQ(Count("Target enter Bullet"), 1) << Joined();
}

// One step crosses a near volume and ends inside a far one: the bullet stops
// at the near one, whatever the creation order of the three.
TEST_F(PhysicsTest, ASweptBulletMeetsTheNearerOfTwoVolumesFirst) {
  for (int order = 0; order < 4; ++order) {
    // The two low bits of order pick the arrangement; order 2, for example, gives bullet last and
    // far first.
    const bool bulletFirst = order & 1, farFirst = order & 2;
    SCOPED_TRACE(std::string(bulletFirst ? "bullet first, " : "bullet last, ") + (farFirst ? "far first" : "near first"));
    log_.clear();
    engine::Entity* bullet = nullptr;
    engine::SphereCollider* volume = nullptr;
    auto makeBullet = [&] {
      bullet = Make("Bullet", {0, 0, 0});
      Body(bullet, true);
      volume = Sphere(bullet, 0.1f, true);
      Record(bullet)->onEnter = [&](engine::Collider&) { volume->SetEnabled(false); };
    };
    std::vector<engine::Entity*> targets;
    auto makeTarget = [&](const char* name, float z, float depth) {
      engine::Entity* t = Make(name, {0, 0, z});
      Box(t, {4, 4, depth}, true);
      Record(t);
      targets.push_back(t);
    };
    if (bulletFirst) makeBullet();
    if (farFirst) makeTarget("Far", 19, 4);
    // Near covers z from 7 to 9 and Far from 17 to 21. The move to z = 20 therefore passes right
    // through Near and ends inside Far, where a check of end poses alone would find Far and miss
    // Near.
    makeTarget("Near", 8, 2);
    if (!farFirst) makeTarget("Far", 19, 4);
    if (!bulletFirst) makeBullet();
    Steps(1);
    bullet->transform().SetPosition({0, 0, 20});  // through Near, into Far
    Steps(2);
    EXPECT_EQ(Count("Bullet enter Near"), 1) << Joined();
    EXPECT_EQ(Count("Near enter Bullet"), 1) << Joined();
    // The bullet switches itself off at Near, so Far must not show up on either side of a line.
    for (const auto& line : log_) EXPECT_EQ(line.find("Far"), std::string::npos) << Joined();
    engine_->DestroyImmediate(bullet);
    for (engine::Entity* t : targets) engine_->DestroyImmediate(t);
  }
}

// Same build, same frames: the same events in the same order and the same poses.
TEST(PhysicsDeterminism, TwoRunsOfAPileAndBulletsAgreeExactly) {
  auto run = [] {
    Log log;
    auto engine = testsupport::MakeEngine();
    engine::RegisterPhysics(*engine);
    auto make = [&](const std::string& name, glm::vec3 at) {
      engine::Entity* e = engine->CreateEntity(name);
      e->transform().SetPosition(at);
      e->AddComponent<Recorder>()->log = &log;
      return e;
    };
    engine::Entity* ground = make("Ground", {0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {20, 1, 20};
    engine::Entity* water = make("Water", {0, 0.5f, 0});
    auto* w = water->AddComponent<engine::BoxCollider>();
    w->size = {20, 1, 20};
    w->isTrigger = true;
    std::vector<engine::Entity*> crates;
    for (int i = 0; i < 12; ++i) {
      // The crates are staggered so that the pile is uneven: crate 4, for example, starts at x =
      // 0.3 and y = 5.
      engine::Entity* c = make("Crate" + std::to_string(i), {0.3f * static_cast<float>(i % 3), 1.0f + static_cast<float>(i), 0});
      c->AddComponent<engine::Rigidbody>();
      c->AddComponent<engine::BoxCollider>();
      crates.push_back(c);
    }
    engine::Entity* bullet = make("Bullet", {-10, 1, 0});
    auto* body = bullet->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    bullet->AddComponent<engine::SphereCollider>()->isTrigger = true;
    bullet->AddComponent<Mover>()->velocity = {100, 0, 0};
    engine->RunFrames(120);
    std::string out;
    for (const auto& l : log) out += l + "\n";
    for (engine::Entity* c : crates) {
      glm::vec3 p = c->transform().position();
      char buf[96];
      // %a prints floating-point values in hexadecimal without rounding, so equal text means equal
      // values down to the last bit; a decimal format could hide a small drift.
      std::snprintf(buf, sizeof buf, "%a %a %a\n", p.x, p.y, p.z);
      out += buf;
    }
    return out;
  };
  const std::string first = run();
  // These two checks make sure that something happened, since two runs with no events would agree
  // as well.
  EXPECT_NE(first.find("Crate0 hit Ground"), std::string::npos);
  EXPECT_NE(first.find("Bullet enter Crate"), std::string::npos) << first;
  EXPECT_EQ(first, run());
}

TEST_F(PhysicsTest, TraceLinesCarryThePhysicsCounts) {
  testsupport::TempDir dir;
  engine_->EnableTrace(dir.File("trace.jsonl"));
  engine::Entity* crate = Make("Crate", {0, 5, 0});
  Body(crate, false);
  Box(crate, {1, 1, 1}, false);
  engine::Entity* zone = Make("Zone", {0, 5, 0});
  Box(zone, {3, 3, 3}, true);
  engine_->RunFrames(3);
  std::string text = testsupport::ReadFile(dir.File("trace.jsonl"));
  // The text ends in a newline, so the search starts one character before it and finds the break
  // ahead of the last line. With a single line nothing is found, npos + 1 wraps to 0 and the whole
  // text is taken.
  std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
  auto physics = nlohmann::json::parse(last).at("physics");
  EXPECT_EQ(physics.at("steps").get<int>(), 2);
  // The zone has no Rigidbody, so it counts as a volume but not as a body. The crate, at y from
  // 4.5 to 5.5, lies inside the zone's 3.5 to 6.5, which gives the one pair.
  EXPECT_EQ(physics.at("bodies").get<int>(), 1);
  EXPECT_EQ(physics.at("awake").get<int>(), 1);
  EXPECT_EQ(physics.at("volumes").get<int>(), 2);
  EXPECT_EQ(physics.at("pairs").get<int>(), 1);
}

// Varies what the bullet meets and which side brings the body that the pair needs for events.
struct BulletCase {
  const char* name;
  bool targetTrigger;
  bool targetOnKinematicBody;
  bool bulletHasBody;
};

class FastBullet : public PhysicsTest, public ::testing::WithParamInterface<BulletCase> {};

// At 100 units per second a bullet moves 2 units per step: it must still stop
// at a 0.1-unit target, whatever the target is.
TEST_P(FastBullet, StopsAtAThinTargetAt100UnitsPerSecond) {
  const BulletCase& c = GetParam();
  // Made first, so only the distance along the sweep can put the target first.
  engine::Entity* behind = Make("Behind", {0, 0, 11});
  Box(behind, {4, 4, 0.1f}, true);
  engine::Entity* target = Make("Target", {0, 0, 10});
  if (c.targetOnKinematicBody) Body(target, true);
  Box(target, {4, 4, 0.1f}, c.targetTrigger);
  // Moving an even 2 units a step from 0.3, the bullet would stand at 8.3 and then at 10.3, on
  // either side of the target's 9.95 to 10.05. Comparing end poses alone would miss it.
  engine::Entity* bullet = Make("Bullet", {0, 0, 0.3f});
  if (c.bulletHasBody) Body(bullet, true);
  auto* volume = Sphere(bullet, 0.05f, true);
  auto* mover = bullet->AddComponent<Mover>();
  mover->velocity = {0, 0, 100};
  Recorder* rec = Record(bullet);
  // Negative means that nothing was met yet; the frame loop below relies on this to know when to
  // stop.
  float stoppedAt = -1;
  rec->onEnter = [&](engine::Collider&) {
    stoppedAt = bullet->transform().position().z;
    volume->SetEnabled(false);
    mover->SetEnabled(false);
  };
  for (int i = 0; i < 60 && stoppedAt < 0; ++i) engine_->Frame();
  // The exit comes from the hook switching the volume off. A line about Behind would mean that the
  // sweep did not stop at the nearer volume.
  EXPECT_EQ(log_, (Log{"Bullet enter Target", "Bullet exit Target"})) << Joined();
  // This is the entity's own position, not the contact point, so it may lie past the target. The
  // lower bound is the front face at 9.95 less the bullet's radius of 0.05; the upper one allows
  // two steps of 2 units, up to 14.
  EXPECT_GT(stoppedAt, 9.9f);
  EXPECT_LT(stoppedAt, 10.0f + 100 * 0.02f * 2);  // within the step's travel past the target
}

// In the last row the bullet has no body, and the target's kinematic one is what makes the pair
// report.
INSTANTIATE_TEST_SUITE_P(Physics, FastBullet,
                         ::testing::Values(BulletCase{"ThinTrigger", true, false, true},
                                           BulletCase{"ThinWall", false, false, true},
                                           BulletCase{"PlaneTriggerBodylessBullet", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TeleportIsNotSweptButAFastMoveIs) {
  engine::Entity* between = Make("Between", {50, 0, 0});
  Box(between, {1, 10, 10}, true);
  engine::Entity* plane = Make("Plane", {0, 0, 0});
  Body(plane, true);
  Sphere(plane, 1, true);
  Record(plane);
  Steps(1);
  // Between covers x from 49.5 to 50.5, right on the way, so a swept jump of 100 units would log
  // an enter.
  plane->transform().SetPosition({100, 0, 0});  // the world shifts it by a tile
  Steps(2);
  EXPECT_TRUE(log_.empty()) << Joined();
  // This move is 55 units and crosses Between as well. The plane ends at 44 to 46, outside it, so
  // both the enter and the exit can come from the sweep alone.
  plane->transform().SetPosition({45, 0, 0});  // a long but plausible move: swept
  Steps(2);
  EXPECT_EQ(log_, (Log{"Plane enter Between", "Plane exit Between"})) << Joined();
}

TEST_F(PhysicsTest, SweepFirstReportsTheNearestVolumeAndItsPoint) {
  engine::Entity* item = Make("Item", {0, 0, 5});
  auto* itemVolume = Box(item, {2, 2, 0.1f}, true);
  engine::Entity* wall = Make("Wall", {0, 0, 8});
  auto* wallVolume = Box(wall, {2, 2, 0.1f}, false);
  Steps(1);

  auto hit = world_.SweepFirst({0, 0, 0}, {0, 0, 20}, 0.1f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, itemVolume);
  // The point lies on the item's front face at z = 4.95, but the fraction measures the travel of
  // the sphere's centre, which stops its radius of 0.1 earlier: 4.85 of 20, about 0.24.
  EXPECT_NEAR(hit->point.z, 4.95f, 0.05f);
  EXPECT_NEAR(hit->fraction, 4.85f / 20.0f, 0.01f);

  struct Query {
    float radius;
    const engine::Collider* ignore;
    bool triggers;
    const engine::Collider* expected;
  };
  // The rows cover a plain ray, a ray that skips triggers and so passes the item, and a thick
  // sweep that is told to ignore the item.
  for (const Query& q : {Query{0, nullptr, true, itemVolume}, Query{0, nullptr, false, wallVolume},
                         Query{0.1f, itemVolume, true, wallVolume}}) {
    auto h = world_.SweepFirst({0, 0, 0}, {0, 0, 20}, q.radius, engine::PhysicsWorld::kAllLayers, q.ignore, q.triggers);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, q.expected);
  }
  // Coming from the far side, the ray meets the wall's back face at 8 + 0.05, and the normal
  // points back towards the start, along +z.
  auto ray = world_.Raycast({0, 0, 20}, {0, 0, -1}, 100);
  ASSERT_TRUE(ray);
  EXPECT_EQ(ray->collider, wallVolume);
  EXPECT_NEAR(ray->point.z, 8.05f, 0.01f);
  EXPECT_NEAR(ray->normal.z, 1.0f, 1e-3f);
  EXPECT_FALSE(world_.Raycast({0, 0, 0}, {1, 0, 0}, 100));
  // Layers outside the mask are not seen.
  item->layer = engine_->layers().Add("Hidden");
  Steps(1);
  // The mask has one bit per layer; inverting the single bit of the item's layer leaves the others
  // visible, so the wall behind becomes the nearest hit.
  auto masked = world_.SweepFirst({0, 0, 0}, {0, 0, 20}, 0, ~(1u << item->layer));
  ASSERT_TRUE(masked);
  EXPECT_EQ(masked->collider, wallVolume);
}

}  // namespace
}  // namespace physics_test
