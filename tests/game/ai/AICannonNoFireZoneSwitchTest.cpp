/*
 * Checks that a gun stops firing while its trigger overlaps an underground zone and starts again
 * after leaving it. The tests build a small ground scene, move the gun by setting its position,
 * run a few frames so the overlap is noticed, and then look at whether the gun is enabled and when
 * it shoots. Scenes with an incomplete switch must fail to load.
 */
#include "game/ai/AICannonNoFireZoneSwitch.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/ai/AICannonOperator.h"
#include "tests/support/GroundFixture.h"

namespace {

using game::AICannonOperator;
using testsupport::GroundTest;

class AICannonNoFireZoneSwitchTest : public GroundTest {
 protected:
  // A gun with its switch (a kinematic body and a trigger) at x 200, and an
  // underground zone at x 260.
  void StartWithZone() {
    Start([&](nlohmann::json& s) {
      nlohmann::json tank = Entity("tank", {200, 30, 0}, 0,
                                   {Gun({{"autoFireFrequency", 1.0}, {"autoFireMinDistance", 400}}),
                                    {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                    {{"type", "BoxCollider"}, {"size", {2, 2, 2}}, {"isTrigger", true}},
                                    {{"type", "AICannonNoFireZoneSwitch"}, {"aiCannonOperator", "#tank/AICannonOperator"}}});
      Add(s, tank);
      nlohmann::json zone = Entity("tunnel", {260, 30, 0}, 0, {{{"type", "BoxCollider"}, {"size", {20, 20, 20}}, {"isTrigger", true}}});
      // The tag sets the zone apart from the shed below, which is also a trigger box but has none.
      // The boxes span x 250 to 270 and 225 to 235, so the gun can stand in one without touching
      // the other.
      zone["tag"] = "UndergroundZone";
      Add(s, zone);
      nlohmann::json decoy = Entity("shed", {230, 30, 0}, 0, {{{"type", "BoxCollider"}, {"size", {10, 10, 10}}, {"isTrigger", true}}});
      Add(s, decoy);
    });
  }
};

TEST_F(AICannonNoFireZoneSwitchTest, AGunIsSilentInItsTunnelAndDecidesAgainAPeriodAfterLeaving) {
  StartWithZone();
  engine::Entity* tank = engine->Find("tank");
  AICannonOperator& gun = Component<AICannonOperator>("tank");
  EXPECT_FALSE(ShotTimes(2.2).empty());
  // Through another box: nothing happens.
  tank->transform().SetPosition({230, 30, 0});
  engine->RunFrames(2);
  EXPECT_TRUE(gun.enabled());
  tank->transform().SetPosition({260, 30, 0});
  engine->RunFrames(2);
  EXPECT_FALSE(gun.enabled());
  // Three seconds are several periods of 1 s, so silence here is not just the wait between two
  // shots.
  EXPECT_TRUE(ShotTimes(3).empty());
  tank->transform().SetPosition({200, 30, 0});
  engine->RunFrames(2);
  ASSERT_TRUE(gun.enabled());
  const double left = engine->time().sceneTime;
  const std::vector<double> shots = ShotTimes(2);
  ASSERT_FALSE(shots.empty());
  // The clock is read two frames after the move, so the wait may have begun up to two frames
  // earlier. That is why the lower bound is looser: about 0.958 s against 1.025 s.
  EXPECT_GT(shots[0] - left, 1.0 - 2.5 / 60);
  EXPECT_LT(shots[0] - left, 1.0 + 1.5 / 60);
}

TEST_F(AICannonNoFireZoneSwitchTest, ASwitchNeedsItsGunAndATrigger) {
  const std::pair<nlohmann::json, const char*> cases[] = {
      {{{"type", "AICannonNoFireZoneSwitch"}}, "aiCannonOperator must be set"},
      {{{"type", "AICannonNoFireZoneSwitch"}, {"aiCannonOperator", "#g/AICannonOperator"}}, "a trigger collider"},
  };
  // The second case sets the gun and has a collider, but not one marked as a trigger, so the
  // collider is all it can fail on.
  for (const auto& [component, expected] : cases) {
    const std::string error = LoadErrorOf([&](nlohmann::json& s) {
      Add(s, Entity("g", {}, 0, {Gun({{"autoFireMinDistance", 10}}), component,
                                 {{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}));
    });
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

}  // namespace
