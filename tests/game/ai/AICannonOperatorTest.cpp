/*
 * Checks when an AICannonOperator decides to fire, when the shot and its muzzle smoke follow, and
 * what stops it. The tests describe guns as JSON, let the shared ground fixture build the scene
 * around the player, then step frames and compare shot times, public fields of the gun and the
 * state of the smoke pool. They cover guns standing on the ground and guns mounted on a plane,
 * whose manager comes from the plane. Much of the care goes into smoke puffs, which are borrowed
 * from a pool and must go back once, however the gun ends.
 */
#include "game/ai/AICannonOperator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/pool/PlaneSmokeSource.h"
#include "tests/support/GroundFixture.h"

namespace {

using game::AICannonOperator;
using testsupport::GroundTest;

class AICannonOperatorTest : public GroundTest {};

struct RangeCase {
  const char* what;
  glm::vec3 offset;  // from the player
  float yaw;         // of the gun
  const char* mode;
  bool fires;
};

// Bullets leave along the gun's -forward: aimed away from the player unless the case needs the cone.
TEST_F(AICannonOperatorTest, FiresOnlyStrictlyInsideItsRangeAndCone) {
  // Exactly 300 must not fire, so the comparison with autoFireMinDistance is strict. The diagonal
  // case has about 212 on each axis and a length of 300, which tells a true distance from a check
  // per axis. The cone cases put its edge between 40 and 50 degrees off the gun's line of fire.
  const RangeCase cases[] = {
      {"299 east, facing away", {299, 0, 0}, 0, "PlayerDistance", true},
      {"299 above", {0, 299, 0}, 90, "PlayerDistance", true},
      {"299 north, facing the player's way", {0, 0, -299}, 0, "PlayerDistance", true},
      {"300 east", {300, 0, 0}, 0, "PlayerDistance", false},
      {"300 diagonal", {300 / std::sqrt(2.0f), 0, 300 / std::sqrt(2.0f)}, 0, "PlayerDistance", false},
      // Facing the player: at yaw 180 -forward is +z, towards the player from the south.
      {"cone: dead ahead", {0, 0, -100}, 180, "PlayerDistanceAndAngle", true},
      {"cone: 40 degrees off", {0, 0, -100}, 220, "PlayerDistanceAndAngle", true},
      {"cone: 50 degrees off", {0, 0, -100}, 230, "PlayerDistanceAndAngle", false},
      {"cone: behind", {0, 0, -100}, 0, "PlayerDistanceAndAngle", false},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Start([&](nlohmann::json& s) {
      // The player is at (0, 30, 0), so the offset's length is the distance the gun should
      // measure.
      Add(s, Entity("gun", glm::vec3(0, 30, 0) + c.offset, c.yaw,
                    {Gun({{"autofireMode", c.mode}, {"autoFireFrequency", 0.5}, {"autoFireMinDistance", 300}})}));
    });
    // With a period of 0.5 s, 1.2 s leaves time for a gun in range to decide and shoot.
    const std::vector<double> shots = ShotTimes(1.2);
    EXPECT_EQ(!shots.empty(), c.fires);
    const AICannonOperator& gun = Component<AICannonOperator>("gun");
    // The flag holds the outcome of the range and cone test, so it must agree with the shots even
    // between two of them.
    EXPECT_EQ(gun.autofire, c.fires);
    EXPECT_NEAR(gun.playerPlaneDistance, glm::length(c.offset), 0.05);
  }
}

TEST_F(AICannonOperatorTest, ShotsLeaveTheDelayAfterDecisionsMoreThanAPeriodApart) {
  Start([&](nlohmann::json& s) {
    Add(s, Entity("gun", {200, 30, 0}, 0,
                  {Gun({{"autoFireFrequency", 1.5}, {"autoFireMinDistance", 300}, {"autoFireDelayed", 0.3},
                        {"playSound", true}, {"slightlyLowerVolume", true}})}));
  });
  AICannonOperator& gun = Component<AICannonOperator>("gun");
  std::vector<double> decisions;
  std::vector<double> shots;
  // The gun moves nextBulletTime on when it decides to fire, so a change in the value marks a
  // decision, apart from the shot that leaves 0.3 s later.
  float next = gun.nextBulletTime;
  for (int f = 0; f < 6 * 60; ++f) {
    engine->Frame();
    if (gun.nextBulletTime != next) {
      next = gun.nextBulletTime;
      decisions.push_back(engine->time().sceneTime);
    }
    for (int k = 0; k < Trace()["ground"]["firing"].get<int>(); ++k) shots.push_back(engine->time().sceneTime);
  }
  // The comparison with the period is strict, so each decision falls a little after its multiple
  // of 1.5 s: roughly 1.5, 3 and 4.5. A fourth would come just after the 6 s that are run, and the
  // third still has time for its delayed shot.
  ASSERT_EQ(decisions.size(), 3u);  // after 1.5 s of waiting from the start, then every 1.5 s and a frame
  EXPECT_GT(decisions[0], 1.5);
  ASSERT_EQ(shots.size(), decisions.size());
  for (size_t k = 0; k < decisions.size(); ++k) {
    // Both times are read at whole frames, so the delay may be off by about a frame.
    EXPECT_NEAR(shots[k] - decisions[k], 0.3, 1.5 / 60);
    if (k > 0) {
      EXPECT_GT(decisions[k] - decisions[k - 1], 1.5);
    }
  }
  EXPECT_EQ(OneShots("bulletFireTank"), 3);
  for (const auto& r : device->Calls(engine::NullAudioDevice::Call::OneShot))
    if (r.clipName() == "bulletFireTank") {
      EXPECT_FLOAT_EQ(r.volume, 0.5f);
    }
}

// The kills are the ones made while in level 6 (the fifth boss's included).
TEST_F(AICannonOperatorTest, TheOverrideComesOnceAtTheTenthKillInTheSixthLevel) {
  // Two guns alike but for overrideConditionEnabled; the plain one shows that the kills alone
  // change nothing.
  Start([&](nlohmann::json& s) {
    Add(s, Entity("gun", {280, 30, 0}, 0,
                  {Gun({{"autoFireFrequency", 0.5}, {"autoFireMinDistance", 300}, {"overrideConditionEnabled", true}})}));
    Add(s, Entity("plain", {280, 30, 0}, 0, {Gun({{"autoFireFrequency", 0.5}, {"autoFireMinDistance", 300}})}));
  });
  AICannonOperator& gun = Component<AICannonOperator>("gun");
  // The level is static and outlives the test, so it is saved here and put back at the end.
  const int level = game::Game::level;
  game::Game::level = 3;
  // Twenty kills would be more than enough if kills in other levels counted.
  for (int k = 0; k < 20; ++k) game::Game::IncrementKills();
  engine->RunFrames(3);
  EXPECT_FALSE(gun.valuesOverridden);
  game::Game::level = 6;
  for (int k = 0; k < 9; ++k) game::Game::IncrementKills();
  engine->RunFrames(3);
  EXPECT_FALSE(gun.valuesOverridden);
  // The count stands at 9, so the twenty kills from level 3 were not carried over.
  EXPECT_EQ(game::Game::killsInLastLevel, 9);
  game::Game::IncrementKills();
  engine->RunFrames(1);
  EXPECT_TRUE(gun.valuesOverridden);
  // The period goes from 0.5 to 2 and the range from 300 to 250.
  EXPECT_FLOAT_EQ(gun.autoFireFrequency, 2.0f);
  EXPECT_FLOAT_EQ(gun.autoFireMinDistance, 250.0f);
  EXPECT_FALSE(Component<AICannonOperator>("plain").valuesOverridden);
  // Once: later changes stand.
  gun.autoFireMinDistance = 300;
  // An eleventh kill still meets the condition. The range stays at 300 because valuesOverridden is
  // already set.
  game::Game::IncrementKills();
  engine->RunFrames(3);
  EXPECT_FLOAT_EQ(gun.autoFireMinDistance, 300.0f);
  game::Game::level = level;
}

// A boss-like plane with a gun on its tail part and one on a plain child (no part of its own).
const char* kGunnerTemplate = R"({
  "name": "ground_test_gunner", "layer": "Plane",
  "components": [
    { "type": "FlightModel", "forwardSpeed": 0, "turnSpeed": 1, "tiltSpeed": 60, "tiltReturnSpeed": 60, "tiltMax": 30 },
    { "type": "PlaneSpecifics", "hitpoints": 1, "engineSound": "propeller", "cannonForwardPlacement": 6, "playerBulletFrequency": 0.1 },
    { "type": "PlaneBehavioralModel" },
    { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
    { "type": "BoxCollider", "size": [8, 2, 8], "isTrigger": true } ],
  "children": [
    { "name": "Tail", "layer": "Plane Part", "position": [0, 0, 4], "components": [
        { "type": "MeshRenderer", "mesh": "mesh:cube" },
        { "type": "Rigidbody", "isKinematic": true, "useGravity": false, "drag": 0.2 },
        { "type": "BoxCollider", "enabled": false, "size": [1, 1, 2] },
        { "type": "PlanePartBehavioralModel" } ],
      "children": [ { "name": "Tail Gun", "position": [0, 0, 2], "components": [
        { "type": "AICannonOperator", "autoFireFrequency": 0.1, "autoFireMinDistance": 5000 } ] } ] },
    { "name": "Nose Gun", "position": [0, 0, -6], "components": [
        { "type": "AICannonOperator", "autoFireFrequency": 0.1, "autoFireMinDistance": 5000 } ] } ]
})";

TEST_F(AICannonOperatorTest, APlaneMountedGunTakesItsManagerFromThePlaneAndStopsForGoodWhenItBreaks) {
  // The template has to be on disk before Start, as the scene refers to it by name.
  std::filesystem::create_directories(dir.File("templates"));
  testsupport::WriteFile(dir.File("templates/ground_test_gunner.json"), kGunnerTemplate);
  Start([&](nlohmann::json& s) { Levels(s)[0]["enemyAIPlanePrefabs"] = {"template:ground_test_gunner"}; });
  ASSERT_LT(Until(kEnemy1, true), 5);
  engine::Entity* model = slot(kEnemy1).plane.Get();
  AICannonOperator* tail = model->FindChild("Tail")->FindChild("Tail Gun")->GetComponent<AICannonOperator>();
  AICannonOperator* nose = model->FindChild("Nose Gun")->GetComponent<AICannonOperator>();
  EXPECT_TRUE(tail->partOfPlane);
  // The gun knows at once that it is part of a plane, but its manager is checked after a frame has
  // run.
  engine->Frame();
  EXPECT_EQ(tail->gameManager.Get(), gm);
  EXPECT_EQ(nose->parentPlanePartBehavioralModel.Get(), nullptr);
  // The handle turns empty if the gun is destroyed. After the crash the raw pointers may dangle,
  // so the test goes on with this one.
  const engine::Handle<AICannonOperator> tailHandle(tail);
  // Both fire: the nose gun, with no part of its own, counts as attached.
  int both = 0;
  // Both puffs must be out in the same frame, so that the crash below catches two borrowed puffs
  // at once. The time limit keeps a gun that does not fire from hanging the test.
  while (both < 2 && engine->time().time < 10) {
    engine->Frame();
    both = (tail->LiveSmoke() > 0 ? 1 : 0) + (nose->LiveSmoke() > 0 ? 1 : 0);
  }
  ASSERT_EQ(both, 2);
  // Broken with both puffs out: the model goes at the end of this frame, children first.
  slot(kEnemy1).planeBehavioralModel->Crash(true);
  engine->Frame();
  // Checked right after the frame that removes the model: a puff destroyed along with it would
  // leave a hole in the pool.
  EXPECT_TRUE(SmokePoolWhole());
  EXPECT_TRUE(ShotTimes(2).empty());
  ASSERT_TRUE(tailHandle);  // its part still flies
  // The tail gun survives with its part but is switched off, which is why the 2 s above stay
  // silent despite a period of 0.1 s.
  EXPECT_FALSE(tailHandle->active);
  EXPECT_EQ(SmokeInPlay(), 0);
  EXPECT_TRUE(SmokePoolWhole());
}

TEST_F(AICannonOperatorTest, WithoutAGameManagerOrAPlaneAboveTheGunStaysIdle) {
  Start([&](nlohmann::json& s) {
    nlohmann::json gun = Gun({{"autoFireFrequency", 0.1}, {"autoFireMinDistance", 300}});
    // Everything else would let it fire: 100 units away with a range of 300 and a period of 0.1 s.
    // The missing manager is thus what keeps it quiet, and active stays true.
    gun.erase("gameManager");
    Add(s, Entity("gun", {100, 30, 0}, 0, {gun}));
  });
  EXPECT_TRUE(ShotTimes(1).empty());
  EXPECT_TRUE(Component<AICannonOperator>("gun").active);
}

TEST_F(AICannonOperatorTest, MuzzlePuffsGoHomeWhenTheGunIsHiddenAndNeverTwice) {
  Start([&](nlohmann::json& s) {
    // A pool of six is small enough for the loop further down to go through it and reach one
    // particular puff.
    Pool(s, "planeSmokeSourceCount", 6);
    Add(s, Entity("gun", {100, 30, 0}, 0, {Gun({{"autoFireFrequency", 0.04}, {"autoFireMinDistance", 300}})}));
  });
  AICannonOperator& gun = Component<AICannonOperator>("gun");
  // Shots two or three frames apart: several puffs out at once, each back after its 0.15 s.
  int most = 0;
  for (int f = 0; f < 150; ++f) {
    engine->Frame();
    most = std::max(most, gun.LiveSmoke());
    // The gun's own count can't exceed the pool's, which includes puffs lent to others.
    EXPECT_LE(gun.LiveSmoke(), SmokeInPlay());
  }
  EXPECT_GE(most, 2);
  // Hidden right after a shot (a tile moving away): puffs home, out of its hierarchy, whole.
  while (gun.LiveSmoke() == 0) engine->Frame();
  // The puff of the latest shot, kept in a handle so the test can tell whether hiding the gun
  // destroyed it.
  const engine::Handle<game::PlaneSmokeSource> puff = gun.invokedPlaneSmokeSource;
  const int before = SmokeInPlay();
  const int live = gun.LiveSmoke();
  engine::Entity* entity = engine->Find("gun");
  // No frame runs between this call and the checks, so the puffs must be handed back during the
  // deactivation itself. The pool's count drops by exactly the gun's share.
  entity->SetActive(false);
  EXPECT_EQ(SmokeInPlay(), before - live);
  EXPECT_EQ(gun.LiveSmoke(), 0);
  ASSERT_TRUE(puff);
  EXPECT_NE(puff->transform().parent(), &entity->transform());
  // Another user takes the puff; the hidden gun's pending end must not take it back.
  game::PlaneSmokeSource* other = nullptr;
  // Pulls puffs until the pool hands out the one the gun had, at most once for each of the six.
  for (int k = 0; k < 6 && other != puff.Get(); ++k) other = gm->gameObjectPool->PullOutPlaneSmokeSource();
  ASSERT_EQ(other, puff.Get());
  other->EnterGameplay({0, 0, 0});
  // Twenty frames are about 0.33 s, well past the puff's 0.15 s, so a leftover timer of the hidden
  // gun would have run out by now. The puff must still count as in game for its new user.
  engine->RunFrames(20);
  EXPECT_TRUE(gm->gameObjectPool->pooledPlaneSmokeSource[static_cast<size_t>(puff->indexInPoolArray)].inGame);
  EXPECT_TRUE(SmokePoolWhole());
}

TEST_F(AICannonOperatorTest, ABadGunFailsAtLoadNamingWhatWasExpected) {
  struct Case {
    nlohmann::json fields;
    const char* expected;
  };
  const Case cases[] = {
      {{{"autoFireFrequency", 0}}, "autoFireFrequency must be greater than 0"},
      {{{"autoFireMinDistance", -1}}, "autoFireMinDistance must be greater than 0"},
      {{{"overrideFrequency", 0}}, "overrideFrequency must be greater than 0"},
      {{{"overrideMinDistance", 0}}, "overrideMinDistance must be greater than 0"},
      {{{"autoFireDelayed", -0.1}}, "autoFireDelayed must be 0 or more"},
      {{{"overrideWithShotDownsInSixthLevel", 0}}, "overrideWithShotDownsInSixthLevel must be at least 1"},
      {{{"autofireMode", "Sideways"}}, "autofireMode"},
  };
  for (const Case& c : cases) {
    // Starts from valid values and replaces or adds the one bad field, so the error can come only
    // from that field.
    nlohmann::json fields = {{"autoFireFrequency", 1}, {"autoFireMinDistance", 100}};
    fields.update(c.fields);
    const std::string error = LoadErrorOf([&](nlohmann::json& s) { Add(s, Entity("gun", {}, 0, {Gun(fields)})); });
    // The message must name the scene file as well as the field, so that a bad value can be found
    // in the data.
    EXPECT_NE(error.find("ai_case.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
