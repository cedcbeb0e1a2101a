// The player's gun in the small player-side scene: a still player plane at
// (0, 30, 0) facing -z, still targets put into the AI slots.
#include "game/flight/PlayerCannon.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "game/pool/Bullet.h"
#include "tests/support/PlayerSideFixture.h"

namespace game {
namespace {

// Every test begins with the scene started and one frame run. From there it places targets, runs
// frames, and reads the gun's verdict (autofire), the shot counter and the recorded sounds.
class PlayerCannonTest : public testsupport::PlayerSideTest {
 protected:
  void SetUp() override {
    Start();
    plane()->AdjustTurnManually(0);  // travels towards -z
    engine->Frame();
  }
  // A static counter that runs on through the test, so most tests compare it with a value taken
  // beforehand.
  int shots() const { return Game::stats.shotsFired; }
  int fireSounds() const {
    int n = 0;
    for (const auto& s : OneShots()) n += s == "bulletFire";
    return n;
  }
  // The next frame runs a target check.
  void CheckNow() {
    // The gun spaces its target checks by this timestamp. A time before the scene began makes the
    // next one due at once, so a moved target or a changed bound shows after a single frame.
    cannon().aiPlanesRelationCalculationTimestamp = -1;
    engine->Frame();
  }
};

TEST_F(PlayerCannonTest, APlaneJustBornRightAheadDrawsNoFireForASecond) {
  PlaceTarget(0, {0, 30, -50}, 0);
  const int before = shots();
  // 0.9 s is still within the first second. The further 0.4 s reaches 1.3 s, which leaves room for
  // the wait until the next target check (up to 0.15 s) and for a first shot.
  Seconds(0.9);
  EXPECT_FALSE(cannon().autofire);
  EXPECT_EQ(shots(), before);
  Seconds(0.4);
  EXPECT_TRUE(cannon().autofire);
  EXPECT_GT(shots(), before);
}

TEST_F(PlayerCannonTest, RangeAndAngleAreStrictBounds) {
  engine::Entity* target = PlaceTarget(0, {0, 30, -50});
  struct Case {
    const char* name;
    glm::vec3 at;
    bool atMeasuredDistance, atMeasuredAngle;  // the bound set to exactly what the gun measures
    bool fires;
  };
  // 8 degrees off the nose at distance 50 is x = 50 * sin(8) = 6.96 and z = -49.5. The distance
  // stays 50 in every angle row, well under 100, so the angle alone decides.
  const float a = glm::radians(8.0f);
  const Case cases[] = {
      {"well inside", {0, 30, -50}, false, false, true},
      {"just inside the range", {0, 30, -99.9f}, false, false, true},
      {"exactly at the range", {0, 30, -80}, true, false, false},
      {"beyond the range", {0, 30, -100.5f}, false, false, false},
      {"inside the angle", {50 * std::sin(a), 30, -50 * std::cos(a)}, false, false, true},
      {"exactly at the angle", {50 * std::sin(a), 30, -50 * std::cos(a)}, false, true, false},
      {"outside the angle", {50 * std::sin(glm::radians(10.5f)), 30, -50 * std::cos(glm::radians(10.5f))}, false,
       false, false},
      {"behind", {0, 30, 50}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set afresh for each row, because an "exactly at" row leaves its own tightened bound behind.
    cannon().autoFireMaxDistance = 100;
    cannon().autoFireMaxAngle = 10;
    target->transform().SetPosition(c.at);
    CheckNow();
    // The bound is copied from what the gun itself measured, so the two floats are equal to the
    // last bit and the second check has to decide x < x. A bound typed in as 80 could miss
    // equality by a rounding error.
    if (c.atMeasuredDistance) cannon().autoFireMaxDistance = cannon().aiPlaneDistance;
    if (c.atMeasuredAngle) cannon().autoFireMaxAngle = cannon().aiPlaneOrientationAngle;
    if (c.atMeasuredDistance || c.atMeasuredAngle) CheckNow();
    EXPECT_EQ(cannon().autofire, c.fires) << "distance " << cannon().aiPlaneDistance << ", angle "
                                          << cannon().aiPlaneOrientationAngle;
  }
}

TEST_F(PlayerCannonTest, FiresAtItsPeriodAndForUpToOneCheckAfterTheTargetHasGone) {
  PlaceTarget(0, {0, 30, -50});
  // Lets the first target check find the plane, so the second counted below is one of steady fire.
  Seconds(0.3);
  const int before = shots();
  Seconds(1.0);
  // A period of 0.1 s checked on whole frames: a shot every seventh frame.
  EXPECT_GE(shots() - before, 8);
  // A period of 0.1 s allows at most 1.0 / 0.1 = 10 shots. Waiting for whole frames can only
  // stretch the gaps, hence the slack down to 8.
  EXPECT_LE(shots() - before, 10);
  EXPECT_EQ(fireSounds(), shots());  // one sound a shot (the stats start at 0 in a fresh store)
  // Only the slot is marked empty; the gun must drop the target at its next check.
  slot(0).isPresent = false;
  const int atLoss = shots();
  Seconds(0.5);
  EXPECT_FALSE(cannon().autofire);
  // Within 0.15 s at a period of 0.1 s, two shots can still fall, for example at 0.02 and 0.12.
  EXPECT_LE(shots() - atLoss, 2);  // the last check's verdict holds for at most 0.15 s
}

TEST_F(PlayerCannonTest, WithEveryBulletInPlayItNeitherCountsNorSounds) {
  // Takes bullets without giving them back until the pool returns null, so the gun finds none to
  // fire.
  while (pool->PullOutBullet()) {
  }
  PlaceTarget(0, {0, 30, -50});
  const int before = shots();
  const int sounds = fireSounds();
  Seconds(0.6);
  // The verdict to fire does not depend on the pool; only the shot itself fails, and with it the
  // count and the sound.
  EXPECT_TRUE(cannon().autofire);
  EXPECT_EQ(shots(), before);
  EXPECT_EQ(fireSounds(), sounds);
}

TEST_F(PlayerCannonTest, DoubleCannonPutsTwoBulletsSideBySideForOneShotAndOneSound) {
  // Replaces the scene SetUp started, so the turn and the first frame have to be repeated for the
  // new plane.
  Start("weapons_plane_double");
  plane()->AdjustTurnManually(0);
  engine->Frame();
  EXPECT_FLOAT_EQ(cannon().bulletFrequency, 0.2f);  // from the plane, at its game begin
  PlaceTarget(0, {0, 30, -50});
  const int before = shots();
  while (BulletsInPlay() == 0) engine->Frame();
  EXPECT_EQ(BulletsInPlay(), 2);
  EXPECT_EQ(shots(), before + 1);
  EXPECT_EQ(fireSounds(), 1);
  std::vector<float> xs;
  for (const auto& r : pool->pooledBullet)
    if (r.inGame) {
      const glm::vec3 p = r.instance->transform().position();
      xs.push_back(p.x);
      EXPECT_LT(p.z, -6 + 0.01f);  // ahead of the plane by its forward placement, then flying on
    }
  ASSERT_EQ(xs.size(), 2u);
  // The bullets fly along z, so x still shows the sideways offset they started with. The pool's
  // order says nothing about sides, hence min and max.
  EXPECT_NEAR(std::min(xs[0], xs[1]), -2.5f, 1e-3f);
  EXPECT_NEAR(std::max(xs[0], xs[1]), 2.5f, 1e-3f);
}

TEST_F(PlayerCannonTest, TraceShowsFiringShotsAndTheTarget) {
  testsupport::TempDir dir;
  engine->EnableTrace(dir.File("trace.jsonl"));
  // This frame runs before there is a target, so the first trace line records the idle gun.
  engine->Frame();
  PlaceTarget(1, {0, 30, -40});
  Seconds(0.5);
  std::istringstream in(testsupport::ReadFile(dir.File("trace.jsonl")));
  std::string line, first, last;
  std::getline(in, first);
  last = first;
  while (std::getline(in, line)) last = line;
  const auto a = nlohmann::json::parse(first)["weapons"];
  const auto b = nlohmann::json::parse(last)["weapons"];
  EXPECT_FALSE(a["firing"].get<bool>());
  EXPECT_TRUE(a["target"].is_null());
  EXPECT_EQ(a["shotsFired"], 0);
  EXPECT_TRUE(b["firing"].get<bool>());
  EXPECT_EQ(b["target"], "weapons_target");
  // Up to 0.15 s can pass before the first check. Shots at about 0.15, 0.27 and 0.38 s still make
  // three within the half second.
  EXPECT_GE(b["shotsFired"].get<int>(), 3);
}

TEST_F(PlayerCannonTest, BadBoundsFailAtLoad) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {R"("autoFireMaxDistance": 0, "autoFireMaxAngle": 10)", "autoFireMaxDistance must be greater than 0"},
      {R"("autoFireMaxDistance": 100, "autoFireMaxAngle": 0)", "autoFireMaxAngle must be in (0, 180]"},
      {R"("autoFireMaxDistance": 100, "autoFireMaxAngle": 181)", "autoFireMaxAngle must be in (0, 180]"},
      {R"("autoFireMaxDistance": 100, "autoFireMaxAngle": 180)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string message = testsupport::SceneLoadError(
        *engine, std::string(R"({ "entities": [ { "components": [ { "type": "PlayerCannon", )") + c.fields + " } ] } ] }",
        "gun.json");
    // The message is empty when a scene loads, so a row that should load demands exactly that. The
    // other rows look for file, JSON path, component and reason as one unbroken piece of the
    // message.
    if (*c.expected == 0) {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_NE(message.find(std::string("gun.json: /entities/0/components/0: PlayerCannon: ") + c.expected),
                std::string::npos)
          << message;
    }
  }
}

}  // namespace
}  // namespace game
