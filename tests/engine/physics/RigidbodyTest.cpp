#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/SceneLoader.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class RigidbodyTest : public PhysicsTest {
 protected:
  engine::Entity* Ground() {
    engine::Entity* ground = Make("Ground", {0, -0.5f, 0});
    Box(ground, {50, 1, 50}, false);
    return ground;
  }
};

TEST_F(RigidbodyTest, DynamicBoxFallsLandsOnceAndSleepsWithZeroVelocity) {
  Ground();
  engine::Entity* box = Make("Crate", {0, 5.5f, 0});
  engine::Rigidbody* body = Body(box, false);
  Box(box, {1, 1, 1}, false);
  Recorder* rec = Record(box);

  Steps(25);  // half a second of free fall
  EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 0.3f);
  EXPECT_LT(box->transform().position().y, 5.5f - 1.0f);  // the pose is written back to the entity

  int frames = 0;
  while (rec->collisions == 0 && frames++ < 120) engine_->Frame();
  ASSERT_EQ(rec->collisions, 1);
  EXPECT_EQ(rec->lastCollision.collider->entity().name, "Ground");
  EXPECT_EQ(rec->lastCollision.rigidbody, nullptr);
  EXPECT_NEAR(rec->lastCollision.relativeSpeed(), std::sqrt(2 * 9.81f * 5.0f), 0.6f);
  EXPECT_GT(rec->lastCollision.relativeVelocity.y, 0);  // the ground comes up at the crate
  ASSERT_GT(rec->lastCollision.contactCount, 0);
  EXPECT_NEAR(rec->lastCollision.contacts[0].normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(rec->lastCollision.contacts[0].point.y, 0.0f, 0.1f);

  EXPECT_EQ(world_.counts().awake, 1);
  for (int i = 0; i < 600 && !body->IsSleeping(); ++i) engine_->Frame();
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_EQ(world_.counts().awake, 0);
  EXPECT_EQ(world_.counts().pairs, 1) << "the resting contact stays known";
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
  EXPECT_EQ(body->angularVelocity(), glm::vec3(0.0f));
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(rec->collisions, 1) << "resting contact is not a new impact";
}

// A structure's piece is put to sleep by a creation hook, which may run before
// the body's own enable hook: it must still rest in mid-air until woken.
class SleepOnCreate : public engine::Component {
 public:
  void OnCreate() override { entity().GetComponent<engine::Rigidbody>()->Sleep(); }
};

TEST_F(RigidbodyTest, BodyPutToSleepBeforeItIsEnabledRestsUntilWoken) {
  const std::string text = R"({"entities": [{"name": "Piece", "position": [0, 5, 0], "components": [
      {"type": "PhysicsTestSleepOnCreate"}, {"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})";
  engine_->registry().Register<SleepOnCreate>("PhysicsTestSleepOnCreate");
  for (engine::Entity* e : engine::SceneLoader::BuildSceneFromText(*engine_, text, "piece.json")) engine_->Adopt(e);
  engine::Entity* piece = engine_->Find("Piece");
  ASSERT_NE(piece, nullptr);
  Steps(20);
  EXPECT_EQ(piece->transform().position().y, 5.0f);
  piece->GetComponent<engine::Rigidbody>()->WakeUp();
  Steps(5);
  EXPECT_LT(piece->transform().position().y, 5.0f);
}

// Matrix changes and exclusions make Bullet forget its pairs; a body resting
// asleep in a trigger must not hear an exit (or a new impact) for that.
TEST_F(RigidbodyTest, SleepingBodyKeepsItsOverlapsWhenBulletsPairsAreRebuilt) {
  engine::Entity* ground = Ground();
  Record(ground);
  engine::Entity* water = Make("Water", {0, 0, 0});
  Box(water, {10, 2, 10}, true);
  Record(water);
  engine::Entity* crate = Make("Crate", {0, 0.5f, 0});
  engine::Rigidbody* body = Body(crate, false);
  auto* crateVolume = Box(crate, {1, 1, 1}, false);
  engine::Entity* other = Make("Other", {20, 0, 0});
  auto* otherVolume = Box(other, {1, 1, 1}, true);
  for (int i = 0; i < 600 && !body->IsSleeping(); ++i) engine_->Frame();
  ASSERT_TRUE(body->IsSleeping());
  const Log before = log_;

  int extra = engine_->layers().Add("Elsewhere");
  world_.SetLayerCollision(extra, 0, false);
  Steps(2);
  world_.IgnoreCollision(*crateVolume, *otherVolume);
  Steps(2);
  body->SetMass(3);
  Steps(2);
  EXPECT_EQ(log_, before) << Joined();
  EXPECT_TRUE(body->IsSleeping());
}

TEST_F(RigidbodyTest, SleepStopsAtOnceAndWakeUpResumes) {
  engine::Entity* e = Make("Part", {0, 10, 0});
  engine::Rigidbody* body = Body(e, false);
  Box(e, {1, 1, 1}, false);
  body->SetVelocity({3, 0, 0});
  Steps(5);
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
  glm::vec3 at = e->transform().position();
  Steps(10);
  EXPECT_EQ(e->transform().position(), at);
  body->WakeUp();
  Steps(10);
  EXPECT_LT(e->transform().position().y, at.y);
  EXPECT_FALSE(body->IsSleeping());
}

TEST_F(RigidbodyTest, SwitchingToKinematicZeroesVelocityAndFollowsTheEntity) {
  engine::Entity* e = Make("Part", {0, 10, 0});
  engine::Rigidbody* body = Body(e, false);
  Box(e, {1, 1, 1}, false);
  Steps(10);
  ASSERT_LT(body->velocity().y, -1.0f);

  body->SetKinematic(true);
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
  glm::vec3 at = e->transform().position();
  Steps(10);
  EXPECT_EQ(e->transform().position(), at) << "kinematic bodies do not fall";
  e->transform().SetPosition({5, 5, 5});
  Steps(1);
  EXPECT_EQ(e->transform().position(), glm::vec3(5, 5, 5));

  body->SetKinematic(false);  // back to dynamic: it falls from where its entity is
  Steps(10);
  EXPECT_LT(e->transform().position().y, 5.0f);
  EXPECT_NEAR(e->transform().position().x, 5.0f, 1e-4f);
}

// A settled part (kinematic, asleep, its solid switched off) waits outside
// Bullet's world; it is back in play as soon as it turns dynamic, or gains its
// solid again, from wherever its entity was moved meanwhile.
TEST_F(RigidbodyTest, ASettledPartWithoutASolidComesBackWhenItFallsOrTouchesAgain) {
  Ground();
  struct Part {
    engine::Entity* entity;
    engine::Rigidbody* body;
    engine::BoxCollider* solid;
  };
  auto settled = [&](const char* name, float x) {
    engine::Entity* e = Make(name, {x, 3, 0});
    Part p{e, Body(e, false), Box(e, {1, 1, 1}, false)};
    return p;
  };
  Part falling = settled("Falling", -10), standing = settled("Standing", 10);
  Steps(5);
  for (Part* p : {&falling, &standing}) {
    p->body->SetKinematic(true);
    p->body->Sleep();
    p->solid->SetEnabled(false);
  }
  Steps(5);
  falling.entity->transform().SetPosition({-8, 3, 0});
  standing.entity->transform().SetPosition({8, 3, 0});
  Steps(5);
  EXPECT_EQ(falling.entity->transform().position(), glm::vec3(-8, 3, 0));
  falling.solid->SetEnabled(true);
  falling.body->SetKinematic(false);
  standing.solid->SetEnabled(true);
  engine::Entity* crate = Make("Crate", {8, 5, 0});
  Body(crate, false);
  Box(crate, {1, 1, 1}, false);
  Recorder* rec = Record(crate);
  Steps(100);
  EXPECT_NEAR(falling.entity->transform().position().y, 0.5f, 0.05f) << "fell onto the ground";
  EXPECT_NEAR(falling.entity->transform().position().x, -8.0f, 0.05f);
  EXPECT_EQ(rec->collisions, 1);
  EXPECT_EQ(rec->lastCollision.collider->entity().name, "Standing");
  EXPECT_NEAR(crate->transform().position().y, 4.0f, 0.05f) << "resting on the standing part";
}

TEST_F(RigidbodyTest, DragGravityAndForcesFollowTheirLaws) {
  const float dt = 0.02f;
  engine::Entity* e = Make("Part", {0, 0, 0});
  engine::Rigidbody* body = Body(e, false);
  Sphere(e, 0.5f, false);
  body->SetUseGravity(false);
  body->SetDrag(25.0f);
  body->SetVelocity({10, 0, 0});
  Steps(5);
  EXPECT_NEAR(body->velocity().x, 10.0f / std::pow(1.0f + 25.0f * dt, 5.0f), 1e-3f);
  EXPECT_NEAR(body->velocity().y, 0.0f, 1e-6f) << "no gravity";

  body->SetDrag(0);
  body->SetVelocity({0, 0, 0});
  body->SetMass(2.0f);
  body->AddForce({4, 0, 0}, engine::Rigidbody::ForceMode::Impulse);  // 4 / 2 kg
  EXPECT_NEAR(body->velocity().x, 2.0f, 1e-5f);
  body->AddForce({0, 0, 1}, engine::Rigidbody::ForceMode::VelocityChange);
  EXPECT_NEAR(body->velocity().z, 1.0f, 1e-5f);
  body->AddForce({0, 100, 0});  // over one step: 100 N / 2 kg * 0.02 s
  Steps(1);
  EXPECT_NEAR(body->velocity().y, 1.0f, 1e-4f);
  Steps(1);
  EXPECT_NEAR(body->velocity().y, 1.0f, 1e-4f) << "a force lasts one step";
}

// A volume that a body takes in later (the body enabled after it) keeps no
// object of its own in the world: its old shape is gone, and the refresh at a
// scene's unloading would read it.
TEST_F(RigidbodyTest, AVolumeJoiningABodyLaterLeavesNothingBehindForTheSceneChange) {
  engine::Entity* e = Make("Leg", {0, 5, 0});
  Box(e, {1, 4, 1}, false);
  Steps(1);
  Body(e, true);
  Steps(1);
  EXPECT_EQ(world_.counts().bodies, 1);
  EXPECT_EQ(world_.counts().volumes, 1);
  world_.OnSceneUnloading(*engine_);  // every proxy refreshed
  engine::Entity* faller = Make("Faller", {0, 9, 0});
  Body(faller, false);
  Box(faller, {1, 1, 1}, false);
  Record(faller);
  Steps(60);
  EXPECT_EQ(Count("Faller hit Leg"), 1) << Joined();
}

TEST_F(RigidbodyTest, NothingMovesWhileTheTimeScaleIsZero) {
  engine::Entity* e = Make("Part", {0, 10, 0});
  Body(e, false);
  Box(e, {1, 1, 1}, false);
  Steps(3);
  glm::vec3 at = e->transform().position();
  uint64_t steps = world_.stepCount();
  engine_->SetTimeScale(0);
  engine_->RunFrames(30);
  EXPECT_EQ(world_.stepCount(), steps);
  EXPECT_EQ(e->transform().position(), at);
  engine_->SetTimeScale(1);
  engine_->RunFrames(3);
  EXPECT_LT(e->transform().position().y, at.y);
}

struct InterpolationCase {
  const char* name;
  engine::Rigidbody::Interpolation mode;
  float lag;  // seconds of motion the shown pose trails the clock by, -1 for "the last step"
};

class Interpolation : public RigidbodyTest, public ::testing::WithParamInterface<InterpolationCase> {};

// 50 Hz steps shown at 60 frames per second: interpolation trails by one step,
// extrapolation runs level with the clock, none shows the last step's pose.
TEST_P(Interpolation, FramePosesBetweenSteps) {
  const InterpolationCase& c = GetParam();
  engine::Entity* e = Make("Part", {0, 0, 0});
  engine::Rigidbody* body = Body(e, false);
  Sphere(e, 0.5f, false);
  body->SetUseGravity(false);
  body->SetInterpolation(c.mode);
  body->SetVelocity({10, 0, 0});
  const double start = engine_->time().time;
  for (int i = 0; i < 30; ++i) {
    engine_->Frame();
    double t = engine_->time().time - start;
    double expected = c.lag >= 0 ? 10 * (t - c.lag) : 10 * 0.02 * static_cast<double>(world_.stepCount());
    if (c.lag > 0 && t < c.lag + 0.02) continue;  // nothing to trail behind yet
    EXPECT_NEAR(e->transform().position().x, expected, 2e-3) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, Interpolation,
                         ::testing::Values(InterpolationCase{"None", engine::Rigidbody::Interpolation::None, -1},
                                           InterpolationCase{"Interpolate", engine::Rigidbody::Interpolation::Interpolate,
                                                             0.02f},
                                           InterpolationCase{"Extrapolate", engine::Rigidbody::Interpolation::Extrapolate,
                                                             0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ContinuousDetectionStopsASmallFastBodyAtAThinWall) {
  for (auto mode : {engine::Rigidbody::CollisionDetection::Discrete, engine::Rigidbody::CollisionDetection::Continuous}) {
    const bool continuous = mode != engine::Rigidbody::CollisionDetection::Discrete;
    SCOPED_TRACE(continuous ? "continuous" : "discrete");
    engine::Entity* wall = Make("Wall", {0, 0, 10});
    Box(wall, {4, 4, 0.1f}, false);
    engine::Entity* e = Make("Shard", {0, 0, 0.3f});
    engine::Rigidbody* body = Body(e, false);
    Sphere(e, 0.05f, false);
    body->SetUseGravity(false);
    body->SetCollisionDetection(mode);
    body->SetVelocity({0, 0, 100});
    Recorder* rec = Record(e);
    Steps(15);
    if (continuous) {
      EXPECT_LT(e->transform().position().z, 10.0f);
      EXPECT_EQ(rec->collisions, 1);
    } else {
      EXPECT_GT(e->transform().position().z, 10.0f) << "the case the continuous mode exists for";
    }
    engine_->DestroyImmediate(wall);
    engine_->DestroyImmediate(e);
  }
}

}  // namespace
}  // namespace physics_test
