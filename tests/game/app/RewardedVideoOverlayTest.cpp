#include "game/app/RewardedVideoOverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UIText.h"
#include "game/app/AdsManager.h"
#include "tests/game/app/AppFixture.h"

namespace {

// In pixels from the lower-left corner of the 1280 x 720 screen.
const glm::vec2 kMenuPlay{640, 66};
const glm::vec2 kOverlayClose{1148, 652};

// The desktop's stand-in video as the platform sets it up (a 2 s fill delay,
// 5 s of video), over the menu scene, whose play button lies under the overlay.
class RewardedVideoOverlayTest : public apptest::AppFixture {
 protected:
  void StartMenuWithAVideoReady() {
    Start("menu");
    ads = app().adsManager.Get();
    ASSERT_NE(ads, nullptr);
    RunUntil([&] { return ads->IsReady(); });
    overlay = app().entity().GetComponentInChildren<game::RewardedVideoOverlay>();
    ASSERT_NE(overlay, nullptr);
  }
  bool shown() const { return overlay->panel->activeInHierarchy(); }
  std::string seconds() const { return overlay->secondsText->text(); }
  bool menuFadingOut() { return Trace()["app"]["fading"].get<bool>(); }
  std::vector<std::string> AdsResults() const {
    std::vector<std::string> out;
    for (const auto& m : debug.messages)
      if (m.text.rfind("ads: video", 0) == 0) out.push_back(m.text);
    return out;
  }

  game::AdsManager* ads = nullptr;
  game::RewardedVideoOverlay* overlay = nullptr;
  testsupport::DebugCapture debug;
};

// While the video plays nothing below it takes the pointer and the back key
// does not close it; its close button skips it, and the menu below works again.
TEST_F(RewardedVideoOverlayTest, TheOverlayIsModalAndItsCloseButtonSkipsTheVideo) {
  StartMenuWithAVideoReady();
  EXPECT_FALSE(shown());
  ads->ShowAd();
  engine->Frame();
  EXPECT_TRUE(shown());
  EXPECT_EQ(seconds(), "5");
  EXPECT_EQ(Trace()["services"]["rewardedVideo"], "showing");

  keys->Tap(kMenuPlay);
  keys->Press(engine::Key::Escape);
  engine->RunFrames(30);
  EXPECT_TRUE(shown());
  EXPECT_FALSE(menuFadingOut()) << "the play button below got no pointer";
  EXPECT_EQ(seconds(), "5") << "0.5 s in";

  keys->Tap(kOverlayClose);
  engine->RunFrames(3);
  EXPECT_FALSE(shown());
  EXPECT_EQ(AdsResults(), std::vector<std::string>{"ads: video was skipped"});
  EXPECT_EQ(Trace()["services"]["rewardedVideo"], "loading") << "the next video takes its fill delay";

  keys->Tap(kMenuPlay);
  engine->RunFrames(3);
  EXPECT_TRUE(menuFadingOut()) << "with the overlay gone the play button takes the tap";
}

// The countdown runs on real time, also with the game frozen; the text
// changes once a second, and the video then counts as watched.
TEST_F(RewardedVideoOverlayTest, TheSecondsCountDownOnRealTimeAndAWatchedVideoFinishes) {
  StartMenuWithAVideoReady();
  app().FreezeTimescale();
  ads->ShowAd();
  std::vector<std::string> shownSeconds;
  int frames = 0;
  for (; frames < 400; ++frames) {
    engine->Frame();
    if (!shown()) break;
    if (shownSeconds.empty() || shownSeconds.back() != seconds()) shownSeconds.push_back(seconds());
  }
  EXPECT_EQ(shownSeconds, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_NEAR(frames, 300, 2) << "five real seconds at 60 frames a second";
  engine->RunFrames(2);
  EXPECT_EQ(AdsResults(), std::vector<std::string>{"ads: video completed"});
  EXPECT_EQ(timeScale(), 0.0f);
}

}  // namespace
