#include "game/app/ScreenFader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/UIImage.h"
#include "game/app/FlashLimiter.h"
#include "game/app/SceneManagerMenu.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/GlmExpect.h"

namespace {

using game::ScreenFader;
using Load = ScreenFader::CallbackSceneLoad;

const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};

class ScreenFaderTest : public apptest::AppFixture {
 protected:
  // The shipped menu after its opening fade from black is over.
  ScreenFader& StartMenu() {
    Start("menu");
    engine->RunFrames(60);
    ScreenFader* f = engine->FindComponent<ScreenFader>();
    EXPECT_NE(f, nullptr);
    EXPECT_FALSE(f->fading());
    return *f;
  }
  const engine::UIImage& image(ScreenFader& f) { return *f.image.Get(); }
  bool shown(ScreenFader& f) { return image(f).enabled(); }
  float alpha(ScreenFader& f) { return image(f).color.a; }
  // Frames until the overlay is hidden again (at most `limit`).
  int FramesUntilHidden(ScreenFader& f, int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      engine->Frame();
      if (!shown(f)) return n;
    }
    return -1;
  }
  // A scene load that begins a fresh menu shows as a new fader.
  bool ReloadedMenu(const engine::Handle<ScreenFader>& before) {
    return !before && engine->sceneName() == "menu" && engine->FindComponent<ScreenFader>();
  }
};

// A fade-in lasts 1/proceduralFadeSpeed real seconds (0.5 s), paused game or
// not; an extended one holds its colour for 0.1 s first.
TEST_F(ScreenFaderTest, AFadeInRunsOnRealTime) {
  struct Case {
    const char* name;
    float timeScale;
    bool extended;
    double seconds;
  };
  const Case cases[] = {
      {"running", 1, false, 0.5},
      {"paused", 0, false, 0.5},
      {"extended, paused", 0, true, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenFader& f = StartMenu();
    engine->SetTimeScale(c.timeScale);
    const double start = engine->time().realTime;
    f.FadeScreenIn(kWhite, false, c.extended);
    EXPECT_TRUE(shown(f));
    EXPECT_EQ(image(f).color, kWhite);
    engine->RunFrames(5);
    if (c.extended)
      EXPECT_EQ(alpha(f), 1.0f) << "held";
    else
      EXPECT_NEAR(alpha(f), 1 - 5 * 2 / 60.0f, 1e-5f);
    ASSERT_GT(FramesUntilHidden(f), 0);
    const double took = engine->time().realTime - start;
    EXPECT_GE(took, c.seconds - 1e-6);
    EXPECT_LE(took, c.seconds + 2 / 60.0 + 1e-6);
    EXPECT_EQ(alpha(f), ScreenFader::transparent);
    TearDown();
    SetUp();
  }
}

// The overlay is clear in the frame a fade-out is asked for, covers in 0.5 s,
// and then has the application manager load the scene it names, or stays.
TEST_F(ScreenFaderTest, AFadeOutCoversTheScreenAndThenLoadsOrStays) {
  ScreenFader& f = StartMenu();
  f.FadeScreenOut(kRed, false, Load::stayInCurrentScene);
  EXPECT_TRUE(shown(f));
  EXPECT_EQ(image(f).color, glm::vec4(1, 0, 0, 0)) << "clear in the frame it was asked for";
  engine->RunFrames(15);
  EXPECT_NEAR(alpha(f), 0.5f, 1e-5f);
  engine->RunFrames(45);
  EXPECT_EQ(alpha(f), 1.0f);
  EXPECT_FALSE(f.fading());
  EXPECT_TRUE(shown(f)) << "covered, staying";
  EXPECT_EQ(engine->sceneName(), "menu");

  const engine::Handle<ScreenFader> before(&f);
  f.FadeScreenOut(game::ScreenFader::black, false, Load::loadMenu);
  engine->SetTimeScale(0);
  RunUntil([&] { return !before; }, 40);
  EXPECT_TRUE(ReloadedMenu(before));
  EXPECT_EQ(game::AppManager::previousSceneName, "menu");
  EXPECT_EQ(timeScale(), 1.0f) << "the load restored the default scale";
}

// A shot-down flash during the fade-out of a retry, or a pause's reset, must
// not take the scene change away (else the screen stays covered for good);
// only another fade-out that loads a scene replaces it, the last one winning.
TEST_F(ScreenFaderTest, OnceAFadeOutLoadsASceneOnlyAnotherSceneLoadReplacesIt) {
  ScreenFader& f = StartMenu();
  engine::Handle<ScreenFader> before(&f);
  f.FadeScreenOut(ScreenFader::transitionLightBlue, true, Load::loadMenu);
  engine->RunFrames(10);
  const float part = alpha(f);
  ASSERT_GT(part, 0.2f);
  f.FadeScreenIn(kWhite, false, false);
  f.Reset();
  f.FadeScreenOut(kRed, false, Load::stayInCurrentScene);
  EXPECT_TRUE(f.sceneLoadPending());
  EXPECT_EQ(image(f).color, glm::vec4(glm::vec3(ScreenFader::transitionLightBlue), part));
  engine->Frame();
  EXPECT_GT(alpha(f), part) << "still covering";
  RunUntil([&] { return !before; }, 30);
  EXPECT_TRUE(ReloadedMenu(before));

  // The game asked for, then the menu: the menu comes.
  engine->RunFrames(60);
  ScreenFader& again = *engine->FindComponent<ScreenFader>();
  before = engine::Handle<ScreenFader>(&again);
  again.FadeScreenOut(ScreenFader::transitionLightBlue, true, Load::loadGame);
  engine->RunFrames(10);
  again.FadeScreenOut(ScreenFader::black, false, Load::loadMenu);
  EXPECT_EQ(alpha(again), 0.0f) << "begun again";
  EXPECT_EQ(image(again).color, glm::vec4(0, 0, 0, 0));
  RunUntil([&] { return !before; }, 40);
  EXPECT_TRUE(ReloadedMenu(before));
}

// A flash in progress is cut at once by a reset (the pause): hidden, clear,
// and it stays so.
TEST_F(ScreenFaderTest, AResetCutsAFlash) {
  ScreenFader& f = StartMenu();
  f.FadeScreenIn(kWhite, false, false);
  engine->RunFrames(5);
  ASSERT_TRUE(shown(f));
  f.Reset();
  EXPECT_FALSE(shown(f));
  EXPECT_EQ(alpha(f), ScreenFader::transparent);
  engine->RunFrames(40);
  EXPECT_FALSE(shown(f));
  EXPECT_FALSE(f.fading());
}

// Ten white flashes within two seconds, driven through the frame loop as the
// game's shot-downs and pickups would. With reduce flashing on, no second of
// the picture holds more than three flash starts, none rises past half, and
// each eases in and out (no frame's step is a jump); off, each is the full
// flash as designed. The scene's opening fade is never a flash.
TEST_F(ScreenFaderTest, ReduceFlashingCapsABurstOfFlashes) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    if (on)
      store.SetInt(game::FlashLimiter::prefKey, 1);
    else
      store.DeleteKey(game::FlashLimiter::prefKey);
    Start("menu");
    engine->Frame();
    ScreenFader& f = *engine->FindComponent<ScreenFader>();
    EXPECT_EQ(image(f).color, ScreenFader::black) << "the menu opens from full black either way";
    engine->RunFrames(60);
    ASSERT_EQ(f.flashLimiter().reduceFlashing(), on);

    std::vector<double> starts;  // when the picture began to brighten
    float last = 0, peak = 0, steepest = 0;
    bool rising = false;
    for (int frame = 0; frame < 150; ++frame) {
      if (frame % 11 == 0 && frame / 11 < 10) {
        f.FadeScreenIn(kWhite, false, false);
        if (!on) {
          EXPECT_EQ(image(f).color, kWhite) << "as designed: full at once";
          EXPECT_TRUE(shown(f));
        }
        peak = std::max(peak, shown(f) ? alpha(f) : 0.0f);
      }
      engine->Frame();
      const float a = shown(f) ? alpha(f) : 0.0f;
      const bool up = a > last + 1e-6f;
      if (up && !rising) starts.push_back(engine->time().realTime);
      rising = up;
      peak = std::max(peak, a);
      steepest = std::max(steepest, std::abs(a - last));
      last = a;
      if (on) {
        EXPECT_LE(f.flashLimiter().FlashesInLastSecond(engine->time().realTime), 3);
      }
    }
    EXPECT_FALSE(shown(f)) << "all over";
    if (!on) {
      // Every flash starts full (the first from clear, each next cuts in).
      EXPECT_EQ(starts.size(), 10u);
      EXPECT_EQ(peak, 1.0f);
      continue;
    }
    for (size_t i = 0; i < starts.size(); ++i) {
      int inSecond = 0;
      for (size_t j = i; j < starts.size(); ++j) inSecond += starts[j] - starts[i] < 1.0 + 1e-9 ? 1 : 0;
      EXPECT_LE(inSecond, 3) << "from the start at " << starts[i];
    }
    EXPECT_GE(starts.size(), 5u) << "capped, not banned";
    EXPECT_LE(peak, 0.5f + 1e-6f);
    EXPECT_GT(peak, 0.45f);
    // Half the contrast over 0.1 s, smoothstep: at most 1.5 x 0.5 / 6 frames a frame.
    EXPECT_LE(steepest, 0.126f);
    TearDown();
    SetUp();
  }
}

// A fader that cannot reach the application manager says so on the debug
// channel and stays covered.
TEST_F(ScreenFaderTest, WithoutTheAppManagerAFinishedFadeOutLogsAndStaysCovered) {
  ScreenFader& f = StartMenu();
  f.sceneManagerMenu.Get()->appManager.Reset();
  for (Load load : {Load::loadGame, Load::loadMenu}) {
    testsupport::DebugCapture debug;
    f.FadeScreenOut(ScreenFader::black, false, load);
    engine->RunFrames(40);
    EXPECT_EQ(engine->sceneName(), "menu");
    EXPECT_EQ(alpha(f), 1.0f);
    EXPECT_TRUE(shown(f));
    EXPECT_EQ(debug.Texts(),
              std::vector<std::string>{load == Load::loadGame
                                           ? "ScreenFader has no reference to AppManager. Unable to load Game Scene."
                                           : "ScreenFader has no reference to AppManager. Unable to load Menu Scene."});
  }
}

TEST_F(ScreenFaderTest, BadFaderDataFailsAtLoad) {
  Start("physics_empty");
  auto scene = [](const std::string& fields, const std::string& image = R"({ "type": "UIImage" }, )") {
    return R"({ "entities": [ { "id": "sm", "components": [ { "type": "SceneManagerMenu" }, { "type": "SceneManagerGame" } ] },
      { "id": "logo", "components": [ { "type": "Animator", "states": [ { "name": "LogoSlideIn" } ] } ] },
      { "components": [ )" + image + R"({ "type": "ScreenFader")" + fields + " } ] } ] }";
  };
  const std::string menu = R"(, "sceneManagerMenu": "#sm/SceneManagerMenu")";
  const std::string game = R"(, "sceneManagerGame": "#sm/SceneManagerGame")";
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"fine", scene(menu), ""},
      {"the game's", scene(game), ""},
      {"no scene manager", scene(""), "needs exactly one scene manager"},
      {"both scene managers", scene(menu + game), "needs exactly one scene manager"},
      {"no image", scene(menu, ""), "needs a UIImage on its entity"},
      {"a fade that never moves", scene(menu + R"(, "proceduralFadeSpeed": 0)"), "proceduralFadeSpeed must be a number > 0"},
      {"a fade backwards", scene(menu + R"(, "proceduralFadeSpeed": -2)"), "proceduralFadeSpeed must be a number > 0"},
      {"a negative delay", scene(menu + R"(, "proceduralExtendedFadeInitialDelay": -0.1)"),
       "proceduralExtendedFadeInitialDelay must be a number of seconds >= 0"},
      {"a logo that cannot slide out", scene(menu + R"(, "logoAnimator": "#logo/Animator")"),
       "logoAnimator needs the state \"LogoSlideOut\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string place = std::string("/entities/2/components/") + (std::string(c.name) == "no image" ? "0" : "1");
    testsupport::ExpectLoad(*engine, c.text, "scenes/menu.json", place, c.expected);
  }
}

}  // namespace
