#include "engine/platform/DesktopRewardedVideo.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/FakeRewardedVideo.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::ShowResult;

struct Rig {
  std::unique_ptr<engine::Engine> engine = testsupport::MakeEngine();
  engine::DesktopRewardedVideo* ads;
  std::vector<std::pair<ShowResult, uint64_t>> results;  // result and the frame it came in

  explicit Rig(engine::RewardedVideoSettings s = {})
      : ads(engine->AddSubsystem(std::make_unique<engine::DesktopRewardedVideo>(s))) {
    engine->Frame();
  }
  void Show() {
    ads->Show("rewardedVideo", [this](ShowResult r) { results.emplace_back(r, engine->time().frameCount); });
  }
};

TEST(RewardedVideoTest, ReadyOnlyOnceInitialisedWithAGameId) {
  Rig rig;
  EXPECT_TRUE(rig.ads->isSupported());
  EXPECT_FALSE(rig.ads->IsReady("rewardedVideo"));
  rig.ads->Initialize("");
  EXPECT_FALSE(rig.ads->isInitialized());
  rig.ads->Initialize("1234567");
  EXPECT_EQ(rig.ads->gameId(), "1234567");
  EXPECT_TRUE(rig.ads->IsReady("rewardedVideo"));
  EXPECT_FALSE(rig.ads->IsReady("banner"));

  engine::RewardedVideoSettings off;
  off.supported = false;
  Rig unsupported(off);
  unsupported.ads->Initialize("1234567");
  EXPECT_FALSE(unsupported.ads->IsReady("rewardedVideo"));
  unsupported.Show();
  unsupported.engine->RunFrames(2);
  ASSERT_EQ(unsupported.results.size(), 1u);
  EXPECT_EQ(unsupported.results[0].first, ShowResult::Failed);
}

TEST(RewardedVideoTest, TheOverlayCountsDownOnRealTimeAndReportsExactlyOnce) {
  engine::RewardedVideoSettings s;
  s.countdownSeconds = 0.5f;  // 30 frames
  Rig rig(s);
  rig.engine->SetTimeScale(0);  // the game is frozen behind the overlay
  rig.ads->Initialize("1234567");
  const uint64_t shownIn = rig.engine->time().frameCount;
  rig.Show();
  EXPECT_TRUE(rig.ads->showing());
  EXPECT_FALSE(rig.ads->IsReady("rewardedVideo"));
  EXPECT_TRUE(rig.results.empty());
  rig.engine->RunFrames(15);
  EXPECT_NEAR(rig.ads->secondsLeft(), 0.25f, 1e-3f);
  rig.engine->RunFrames(30);
  ASSERT_EQ(rig.results.size(), 1u);
  EXPECT_EQ(rig.results[0].first, ShowResult::Finished);
  EXPECT_GE(rig.results[0].second, shownIn + 30);
  EXPECT_LE(rig.results[0].second, shownIn + 32);
  EXPECT_FALSE(rig.ads->showing());
  EXPECT_TRUE(rig.ads->IsReady("rewardedVideo"));
  rig.engine->RunFrames(60);
  EXPECT_EQ(rig.results.size(), 1u);
}

TEST(RewardedVideoTest, ClosingEarlySkipsAndASettingMakesShowsFail) {
  Rig rig;
  rig.ads->Initialize("1234567");
  rig.Show();
  rig.engine->RunFrames(10);
  rig.ads->Close();
  rig.ads->Close();  // a second close changes nothing
  EXPECT_FALSE(rig.ads->showing());
  EXPECT_TRUE(rig.results.empty());  // not in the frame of the close
  rig.engine->Frame();
  ASSERT_EQ(rig.results.size(), 1u);
  EXPECT_EQ(rig.results[0].first, ShowResult::Skipped);

  engine::RewardedVideoSettings s;
  s.failShows = true;
  Rig failing(s);
  failing.ads->Initialize("1234567");
  failing.Show();
  EXPECT_FALSE(failing.ads->showing());
  failing.engine->Frame();
  ASSERT_EQ(failing.results.size(), 1u);
  EXPECT_EQ(failing.results[0].first, ShowResult::Failed);
  failing.engine->RunFrames(5);
  EXPECT_EQ(failing.results.size(), 1u);
}

TEST(RewardedVideoTest, FakeDeliversTheChosenResultNextFrame) {
  auto engine = testsupport::MakeEngine();
  auto* fake = engine->AddSubsystem(std::make_unique<engine::FakeRewardedVideo>());
  fake->nextResult = ShowResult::Skipped;
  std::optional<ShowResult> got;
  fake->Show("rewardedVideo", [&](ShowResult r) { got = r; });
  EXPECT_FALSE(got);
  engine->Frame();
  EXPECT_EQ(got, ShowResult::Skipped);
  fake->ready = false;
  EXPECT_FALSE(fake->IsReady("rewardedVideo"));
  fake->Show("rewardedVideo", [&](ShowResult r) { got = r; });
  engine->Frame();
  EXPECT_EQ(got, ShowResult::Failed);
  EXPECT_EQ(fake->resultsDelivered, 2);
}

}  // namespace
