/*
 * Steps the desktop rewarded video and its fake through whole shows, frame by frame, and checks
 * when a video becomes ready, how a show ends and that its result comes once. Rig holds the
 * engine, the subsystem and a log in which its callback notes each result with the frame it came
 * in. A test initialises the service, runs frames until a video is ready, shows it and runs more
 * frames, because a result comes from a later frame and not from Show itself. The timings expect
 * the test engine to advance a sixtieth of a second of real time per frame.
 */
#include "engine/platform/DesktopRewardedVideo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "engine/platform/FakeRewardedVideo.h"
#include "engine/platform/Platform.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::RewardedVideoStatus;
using engine::ShowResult;

// The engine is declared before ads, so it already exists when the first constructor's initialiser
// adds the subsystem to it. The callbacks keep the rig's address: a rig must stay in place until
// its shows have reported.
struct Rig {
  std::unique_ptr<engine::Engine> engine = testsupport::MakeEngine();
  engine::RewardedVideo* ads;
  std::vector<std::pair<ShowResult, uint64_t>> results;  // result and the frame it came in

  explicit Rig(engine::RewardedVideoSettings s = {})
      : ads(engine->AddSubsystem(std::make_unique<engine::DesktopRewardedVideo>(s))) {
    engine->Frame();
  }
  // For a video that another engine already owns. The rig still builds a default engine of its
  // own, so the caller must move the owning engine into `engine` before stepping, or frames would
  // never reach this video.
  explicit Rig(engine::RewardedVideo* registered) : ads(registered) {}
  engine::DesktopRewardedVideo& desktop() { return static_cast<engine::DesktopRewardedVideo&>(*ads); }
  void Show() {
    ads->Show("rewardedVideo", [this](ShowResult r) { results.emplace_back(r, engine->time().frameCount); });
  }
  // Frames until a video is ready (at most `limit`); how many it took.
  int FramesUntilReady(int limit = 600) {
    int n = 0;
    // Readiness is asked before each frame, so a video that is already there gives 0, and one that
    // never comes gives `limit`.
    while (n < limit && !ads->IsReady("rewardedVideo")) {
      engine->Frame();
      ++n;
    }
    return n;
  }
  const char* status() const { return engine::RewardedVideoStatusName(ads->status()); }
};

engine::RewardedVideoSettings Quick(float fillDelay = 0.5f) {
  engine::RewardedVideoSettings s;
  s.fillDelaySeconds = fillDelay;  // 30 frames
  s.countdownSeconds = 0.5f;
  return s;
}

TEST(RewardedVideoTest, AVideoIsReadyOnlyAFillDelayAfterInitialisingAlsoAtTimeScaleZero) {
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    Rig rig(Quick());
    rig.engine->SetTimeScale(timeScale);
    EXPECT_TRUE(rig.ads->isSupported());
    EXPECT_STREQ(rig.status(), "uninitialized");
    EXPECT_FALSE(rig.ads->IsReady("rewardedVideo"));
    rig.ads->Initialize("");
    EXPECT_FALSE(rig.ads->isInitialized()) << "no game id, no service";
    rig.ads->Initialize("1234567");
    EXPECT_EQ(rig.desktop().gameId(), "1234567");
    EXPECT_STREQ(rig.status(), "loading");
    EXPECT_FALSE(rig.ads->IsReady("rewardedVideo"));
    EXPECT_EQ(rig.FramesUntilReady(), 30);
    EXPECT_STREQ(rig.status(), "ready");
    EXPECT_FALSE(rig.ads->IsReady("banner")) << "only the placements it has";
  }

  engine::RewardedVideoSettings off = Quick();
  off.supported = false;
  Rig unsupported(off);
  unsupported.ads->Initialize("1234567");
  EXPECT_STREQ(unsupported.status(), "unsupported");
  // The whole limit runs out, and a show still answers with Failed, so a caller waiting for its
  // callback is not left hanging.
  EXPECT_EQ(unsupported.FramesUntilReady(120), 120);
  unsupported.Show();
  unsupported.engine->RunFrames(2);
  ASSERT_EQ(unsupported.results.size(), 1u);
  EXPECT_EQ(unsupported.results[0].first, ShowResult::Failed);
}

TEST(RewardedVideoTest, TheOverlayCountsDownOnRealTimeReportsOnceAndTheNextVideoTakesItsFillDelay) {
  Rig rig(Quick());
  rig.engine->SetTimeScale(0);  // the game is frozen behind the overlay
  rig.ads->Initialize("1234567");
  rig.FramesUntilReady();
  const uint64_t shownIn = rig.engine->time().frameCount;
  rig.Show();
  EXPECT_TRUE(rig.desktop().showing());
  EXPECT_STREQ(rig.status(), "showing");
  EXPECT_FALSE(rig.ads->IsReady("rewardedVideo"));
  EXPECT_TRUE(rig.results.empty());
  // 15 frames are 0.25 s, half of the 0.5 s countdown.
  rig.engine->RunFrames(15);
  EXPECT_NEAR(rig.desktop().secondsLeft(), 0.25f, 1e-3f);
  rig.engine->RunFrames(30);
  ASSERT_EQ(rig.results.size(), 1u);
  EXPECT_EQ(rig.results[0].first, ShowResult::Finished);
  EXPECT_GE(rig.results[0].second, shownIn + 30);
  EXPECT_LE(rig.results[0].second, shownIn + 32);
  EXPECT_FALSE(rig.desktop().showing());
  EXPECT_STREQ(rig.status(), "loading") << "the next video is still on its way";
  // The show ended some 30 frames after it began, so about 15 of the new delay's 30 frames have
  // passed here and about 15 remain.
  EXPECT_GT(rig.FramesUntilReady(), 10);
  rig.engine->RunFrames(60);
  EXPECT_EQ(rig.results.size(), 1u);
}

// How each show ends, by the player's close or by WINGOVER_AD_RESULT's value.
TEST(RewardedVideoTest, EachShowEndsOnceInALaterFrameAsTheSettingSays) {
  struct Case {
    const char* setting;  // WINGOVER_AD_RESULT; "close" is the player closing the overlay early
    bool everReady;
    bool overlay;
    ShowResult result;
  };
  for (const Case& c : {Case{"finished", true, true, ShowResult::Finished}, Case{"close", true, true, ShowResult::Skipped},
                        Case{"skipped", true, false, ShowResult::Skipped}, Case{"failed", true, false, ShowResult::Failed},
                        Case{"nofill", false, false, ShowResult::Failed}}) {
    SCOPED_TRACE(c.setting);
    engine::RewardedVideoSettings s = Quick();
    // "close" is no value of the setting: that case keeps the default result and ends by Close.
    if (std::string(c.setting) != "close") engine::ApplyAdResultSetting(c.setting, s);
    Rig rig(s);
    rig.ads->Initialize("1234567");
    // A fill after 30 frames stays under the limit; without one the count is 120, which is not
    // less than 120.
    EXPECT_EQ(rig.FramesUntilReady(120) < 120, c.everReady);
    rig.Show();
    EXPECT_EQ(rig.desktop().showing(), c.overlay);
    if (std::string(c.setting) == "close") {
      rig.engine->RunFrames(10);
      rig.desktop().Close();
      rig.desktop().Close();  // a second close changes nothing
      EXPECT_FALSE(rig.desktop().showing());
    }
    EXPECT_TRUE(rig.results.empty()) << "never in the frame of the show or the close";
    rig.engine->RunFrames(60);
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_EQ(rig.results[0].first, c.result);
  }
}

TEST(RewardedVideoTest, TheEnvironmentChoosesTheResultAndAnyOtherValueIsRefused) {
  setenv("WINGOVER_AD_RESULT", "skipped", 1);
  auto engine = testsupport::MakeEngine();
  engine::PlatformConfig config;
  config.rewardedVideo = Quick();
  Rig rig(engine::RegisterPlatform(*engine, config).rewardedVideo);
  // Moving the pointer leaves the engine object where it is, so the video taken from it stays
  // valid.
  rig.engine = std::move(engine);
  rig.ads->Initialize("1234567");
  rig.FramesUntilReady();
  rig.Show();
  rig.engine->Frame();
  ASSERT_EQ(rig.results.size(), 1u);
  EXPECT_EQ(rig.results[0].first, ShowResult::Skipped);

  // The value must match exactly: case and a trailing space count, and set but empty is not the
  // same as unset.
  for (const char* bad : {"", "FINISHED", "finished "}) {
    setenv("WINGOVER_AD_RESULT", bad, 1);
    auto other = testsupport::MakeEngine();
    try {
      engine::RegisterPlatform(*other, {});
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("WINGOVER_AD_RESULT"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("finished, skipped, failed or nofill"), std::string::npos) << e.what();
    }
  }
  // The variable belongs to the whole process; left set, it would make later registrations throw.
  unsetenv("WINGOVER_AD_RESULT");
}

TEST(RewardedVideoTest, FakeIsReadyOnlyOnceInitialisedAndDeliversTheChosenResultNextFrame) {
  auto engine = testsupport::MakeEngine();
  auto* fake = engine->AddSubsystem(std::make_unique<engine::FakeRewardedVideo>());
  EXPECT_FALSE(fake->IsReady("rewardedVideo")) << "not before Initialize";
  EXPECT_EQ(fake->status(), RewardedVideoStatus::Uninitialized);
  std::optional<ShowResult> got;
  fake->Show("rewardedVideo", [&](ShowResult r) { got = r; });
  engine->Frame();
  EXPECT_EQ(got, ShowResult::Failed);
  fake->Initialize("1234567");
  EXPECT_TRUE(fake->IsReady("rewardedVideo"));
  EXPECT_EQ(fake->status(), RewardedVideoStatus::Ready);
  fake->nextResult = ShowResult::Skipped;
  fake->Show("rewardedVideo", [&](ShowResult r) { got = r; });
  EXPECT_EQ(got, ShowResult::Failed) << "not in the frame of the show";
  engine->Frame();
  EXPECT_EQ(got, ShowResult::Skipped);
  fake->ready = false;
  EXPECT_FALSE(fake->IsReady("rewardedVideo"));
  EXPECT_EQ(fake->status(), RewardedVideoStatus::Loading);
  fake->Show("rewardedVideo", [&](ShowResult r) { got = r; });
  engine->Frame();
  EXPECT_EQ(got, ShowResult::Failed);
  // One for each show: before Initialize, while ready and while not ready. Only the three IsReady
  // calls count as queries; status and Show add none.
  EXPECT_EQ(fake->resultsDelivered, 3);
  EXPECT_EQ(fake->readyQueries.size(), 3u);
}

}  // namespace
