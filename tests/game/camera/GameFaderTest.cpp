/*
 * Checks the screen overlay that GameFader drives through the alpha of the UIImage on its own
 * entity, together with the camera zoom it offers in currentFOVModifier. Make() spawns the overlay
 * and runs one frame, and the tests then start fades and let time pass. A fade runs as an engine
 * routine, so the count of active routines shows whether one has ended or been stopped.
 */
#include "game/camera/GameFader.h"

#include <cmath>

#include "engine/ui/UIImage.h"
#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;
using Color = game::GameFader::GameFaderColor;

class GameFaderTest : public CameraFixture {
 protected:
  void Make(float lerpSpeed) {
    Spawn(R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Game Fader", "components": [ { "type": "UIImage", "color": [0.05, 0.07, 0.12, 1] },
          { "type": "GameFader", "gameOverColor": [0.5, 0.02, 0.02, 1], "additionalFOV": 6, "lerpSpeed": )" +
          std::to_string(lerpSpeed) + " } ] } ] }");
    fader = engine->FindComponent<game::GameFader>();
    image = fader->entity().GetComponent<engine::UIImage>();
    // The image is opaque in the JSON; this first frame lets the fader make it transparent and
    // disable it, the state the tests start from.
    engine->Frame();
  }
  float Alpha() const { return image->color.a; }
  game::GameFader* fader = nullptr;
  engine::UIImage* image = nullptr;
};

TEST_F(GameFaderTest, PausedTheOverlayDimsOnRealTimeAndUnpauseDropsItAtOnce) {
  Make(2);
  EXPECT_FALSE(image->enabled());  // the scene starts transparent
  engine->SetTimeScale(0);
  fader->LerpToSemiTransparent(true);
  EXPECT_TRUE(image->enabled());
  Seconds(1);
  // Each frame closes 2 / 60 of the remaining gap, so after a second the alpha is near 0.8 x (1 -
  // (29 / 30)^60), about 0.7.
  EXPECT_GT(Alpha(), 0.5f);
  EXPECT_LT(Alpha(), 0.79f);
  // Overlay and zoom ease by the same factor.
  EXPECT_NEAR(fader->currentFOVModifier / 6, Alpha() / 0.8f, 1e-4f);
  Seconds(2);
  EXPECT_EQ(Alpha(), 0.8f);
  const float zoom = fader->currentFOVModifier;
  // The fade ends when the alpha snaps to exactly 0.8. The zoom gets no such snap and stops just
  // short of 6.
  EXPECT_GT(zoom, 0.98f * 6);
  EXPECT_LT(zoom, 6);
  Seconds(1);
  EXPECT_EQ(fader->currentFOVModifier, zoom);  // the zoom stays where the fade left it

  fader->SetTransparent();
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FALSE(image->enabled());
  EXPECT_EQ(fader->currentFOVModifier, 0);

  fader->LerpToSemiTransparent(false);
  Seconds(3);
  EXPECT_EQ(Alpha(), 0.8f);
  EXPECT_EQ(fader->currentFOVModifier, 0);
}

TEST_F(GameFaderTest, OneFadeAtATime) {
  struct Case {
    const char* name;
    void (*first)(game::GameFader&);
    void (*second)(game::GameFader&);
    float alpha;
    bool shown;
  };
  const Case cases[] = {
      {"dim, then clear", [](game::GameFader& f) { f.LerpToSemiTransparent(true); },
       [](game::GameFader& f) { f.LerpToTransparent(); }, 0, false},
      {"clear, then dim", [](game::GameFader& f) { f.LerpToTransparent(); },
       [](game::GameFader& f) { f.LerpToSemiTransparent(false); }, 0.8f, true},
      {"clear, then cut", [](game::GameFader& f) { f.LerpToTransparent(); },
       [](game::GameFader& f) { f.SetTransparent(); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Make(2);
    c.first(*fader);
    // Short enough that the first fade is still running when the second call arrives, so the later
    // call has to replace it.
    Seconds(0.2);
    c.second(*fader);
    Seconds(5);
    EXPECT_EQ(Alpha(), c.alpha);
    EXPECT_EQ(image->enabled(), c.shown);
    EXPECT_EQ(engine->routines().activeCount(), 0u) << "every fade has ended";
  }
}

TEST_F(GameFaderTest, AFinishedFadeOutLeavesNothingRunningAndTheNextFadeWorks) {
  Make(3);
  fader->LerpToTransparent();
  // The fade out begins at 0.8 whatever the alpha was, here 0, and its first step takes off 0.8 x
  // 3 / 60 = 0.04, leaving 0.76.
  EXPECT_NEAR(Alpha(), 0.8f - 0.8f * 3 / 60, 1e-6f);  // the first step runs at once
  Seconds(4);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FALSE(image->enabled());
  EXPECT_EQ(engine->routines().activeCount(), 0u);
  fader->LerpToSemiTransparent(true);
  Seconds(4);
  EXPECT_EQ(Alpha(), 0.8f);
}

TEST_F(GameFaderTest, AlphaIsClampedAndTheGameOverColourStaysForLaterFades) {
  Make(2);
  fader->SetAlpha(1.5f);
  EXPECT_EQ(Alpha(), 1);
  fader->SetAlpha(-1);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_EQ(glm::vec3(image->color), glm::vec3(0.05f, 0.07f, 0.12f));

  fader->SetColor(Color::gameOver);
  fader->LerpToSemiTransparent(false);
  Seconds(3);
  fader->LerpToTransparent();
  Seconds(3);
  fader->LerpToSemiTransparent(false);
  Seconds(3);
  // Fades change the alpha only, so the red set before the first of them is still there after
  // three.
  EXPECT_EQ(image->color, glm::vec4(0.5f, 0.02f, 0.02f, 0.8f));
  fader->SetColor(Color::editorDefault);
  EXPECT_EQ(image->color, glm::vec4(0.05f, 0.07f, 0.12f, 1));
}

TEST_F(GameFaderTest, ASpeedOfZeroNeverFinishesAFade) {
  Make(0);
  fader->LerpToSemiTransparent(true);
  Seconds(3);
  // A step factor of 0 never closes the gap, so the routine runs on until SetTransparent() stops
  // it.
  EXPECT_EQ(Alpha(), 0);
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(engine->routines().activeCount(), 1u);
  fader->SetTransparent();
  EXPECT_EQ(engine->routines().activeCount(), 0u);
}

}  // namespace
