/*
 * Checks a ground missile site through whole scenes: when it launches, what sound and smoke go
 * with the launch, and which bad settings stop the load. The fixture builds one site with a chosen
 * number of pooled missiles, and the tests step frames and read the counts.
 */
#include "game/ai/AIMissileLauncherOperator.h"

#include <gtest/gtest.h>

#include "tests/support/GroundFixture.h"

namespace {

using game::AIMissileLauncherOperator;
using testsupport::GroundTest;

class AIMissileLauncherOperatorTest : public GroundTest {
 protected:
  void StartWithSite(int missiles) {
    Start([&](nlohmann::json& s) {
      Pool(s, "missileCount", missiles);
      // Pitched up, away from the player: the missile climbs before it turns.
      nlohmann::json site = Entity("site", {0, 0, -300}, 0,
                                   {Site({{"autoFireFrequency", 6}, {"autoFireMinDistance", 450}, {"autoFireDelayed", 0.8},
                                          {"playSound", true}})});
      site["rotation"] = {-30, 0, 0};
      Add(s, site);
    });
  }
};

TEST_F(AIMissileLauncherOperatorTest, ASiteLaunchesAfterItsDelayWithSoundAndSmoke) {
  StartWithSite(2);
  const AIMissileLauncherOperator& site = Component<AIMissileLauncherOperator>("site");
  EXPECT_TRUE(ShotTimes(6.5).empty());  // a full period before the first decision
  // Stepping one frame at a time stops the loop on the launch frame, so the counts below are read
  // before the smoke has gone.
  std::vector<double> shots;
  while (shots.empty() && engine->time().sceneTime < 8) shots = ShotTimes(1.0 / 60);
  ASSERT_EQ(shots.size(), 1u);
  // Taking the period of 6 off nextMissileTime gives the moment of decision: 12.6 means decided at
  // 6.6, so the shot is due near 7.4, within a frame and a half.
  EXPECT_NEAR(shots[0] - (site.nextMissileTime - 6), 0.8, 1.5 / 60);
  EXPECT_EQ(OneShots("missileFire"), 1);
  EXPECT_EQ(Trace()["missiles"]["inFlight"], 1);
  EXPECT_EQ(site.LiveSmoke(), 1);
  engine->RunFrames(12);
  EXPECT_EQ(SmokeInPlay(), 0);
}

TEST_F(AIMissileLauncherOperatorTest, ASiteWithADryPoolIsSilentAndMakesNoSmoke) {
  StartWithSite(0);
  // Eight seconds outlast the period plus the delay, 6.8 in all, so a launch would have shown by
  // now.
  EXPECT_TRUE(ShotTimes(8).empty());
  // The site did want to fire, so the silence comes from the empty pool.
  EXPECT_TRUE(Component<AIMissileLauncherOperator>("site").autofire);
  EXPECT_EQ(OneShots("missileFire"), 0);
  EXPECT_EQ(SmokeInPlay(), 0);
}

TEST_F(AIMissileLauncherOperatorTest, ASiteNeedsItsGameManager) {
  const std::string error = LoadErrorOf([&](nlohmann::json& s) {
    nlohmann::json site = Site({{"autoFireMinDistance", 10}});
    site.erase("gameManager");
    Add(s, Entity("site", {}, 0, {site}));
  });
  EXPECT_NE(error.find("gameManager must be set"), std::string::npos) << error;
  EXPECT_NE(LoadErrorOf([&](nlohmann::json& s) {
              Add(s, Entity("site", {}, 0, {Site({{"autoFireMinDistance", 10}, {"autoFireDelayed", -1}})}));
            }).find("autoFireDelayed must be 0 or more"),
            std::string::npos);
}

}  // namespace
