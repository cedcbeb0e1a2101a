#include "game/app/Init.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/app/SceneManagerMenu.h"
#include "game/camera/CameraEffector.h"
#include "game/camera/ImgFxT5Blit.h"
#include "game/gui/menu/GUIMenu.h"
#include "tests/game/app/AppFixture.h"

namespace {

using game::Init;

class InitTest : public apptest::AppFixture {
 protected:
  // The shipped start-up scene, created: its Init has run its creation hook,
  // not yet its first frame.
  Init& StartInit() {
    Start("init");
    Init* init = engine->FindComponent<Init>();
    EXPECT_NE(init, nullptr);
    return *init;
  }
  float faderAlpha(Init& init) { return init.screenFaderRenderer.Get()->color.a; }
};

// However fast the menu loads behind them, it comes only when the logos are
// covered again: its load is held at 0.9 until the fade-out has set its last
// step. Each fade is 42 steps of fadeSpeed (a frame at least); with none, the
// logos stay covered and the menu comes once the minimal time has passed.
TEST_F(InitTest, TheMenuComesOnlyWhenTheLogosAreCoveredAgain) {
  struct Case {
    const char* name;
    float fadeSpeed;
    float minimalTime;
    int fadeInFrames;   // 42 steps, each as many frames as fadeSpeed needs
    int lastInitFrame;  // the frame whose end lets the menu in
  };
  // Frame 1 notes the splash is gone, frame 2 begins the logo phase; the
  // fade-out begins in the first frame past the minimal time (minimal times
  // off the frame grid), and its last step lets the menu in at that frame's end.
  const Case cases[] = {
      {"a step a frame", 0.01f, 0.905f, 42, 57 + 42},
      {"three frames a step", 0.04f, 2.405f, 126, 147 + 126},
      {"no fades", 0.0f, 0.505f, 0, 33},
      {"a negative speed", -1.0f, 0.105f, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Init& init = StartInit();
    init.fadeSpeed = c.fadeSpeed;
    init.minimalTimeInInitScene = c.minimalTime;
    const engine::Handle<Init> alive(&init);
    std::vector<float> alphas;    // the sprite's alpha after each start-up frame
    std::vector<float> progress;  // the pending load's, after each frame (-1: none)
    int fadeInEnded = -1;
    while (engine->sceneName() == "init" && progress.size() < 600) {
      engine->Frame();
      const nlohmann::json load = Trace()["app"]["loadProgress"];
      progress.push_back(load.is_null() ? -1.0f : load.get<float>());
      if (!alive) break;
      alphas.push_back(faderAlpha(init));
      if (fadeInEnded < 0 && alphas.size() > 2 && !init.fading() && init.initScenePhase == Init::initSceneInProgress)
        fadeInEnded = static_cast<int>(alphas.size());
    }
    ASSERT_EQ(engine->sceneName(), "menu");
    EXPECT_TRUE(game::App::initDone);
    const int frames = static_cast<int>(progress.size());
    EXPECT_EQ(frames, c.lastInitFrame);
    ASSERT_EQ(static_cast<int>(alphas.size()), frames - 1);
    for (int n = 0; n + 1 < frames; ++n) EXPECT_LE(progress[static_cast<size_t>(n)], 0.9f + 1e-6f) << n;
    EXPECT_FLOAT_EQ(progress[static_cast<size_t>(frames) - 2], 0.9f) << "held back";
    EXPECT_EQ(progress.back(), -1.0f) << "current, so no longer pending";
    if (c.fadeSpeed > 0) {
      EXPECT_EQ(fadeInEnded - 2, c.fadeInFrames);
      EXPECT_EQ(alphas[1], 1.0f) << "the fade-in's first step";
      EXPECT_EQ(alphas[static_cast<size_t>(fadeInEnded) - 2], 0.0f) << "its last, -0.025, shown as 0";
    } else {
      for (float a : alphas) ASSERT_EQ(a, 1.0f);
    }
    EXPECT_EQ(alphas.back(), 1.0f) << "covered when the menu comes";
    TearDown();
  }
}

// The shipped start-up: defaults and the stored state first, the logos'
// moves, a camera shake from the studio logo's clip, the start-up pass at
// three quarters of the logos' time, and the menu taking keys within two seconds.
TEST_F(InitTest, TheShippedStartUpSetsUpAndHandsOverToTheMenuWithinTwoSeconds) {
  store.SetString(game::Game::selectedPlaneKey, "plane_03_gannet");
  engine->SetTimeScale(0.8f);
  engine->targetFrameRate = -1;
  Init& init = StartInit();
  EXPECT_EQ(game::AppManager::defaultTimeScale, 0.8f);
  EXPECT_EQ(engine->targetFrameRate, 60);
  EXPECT_EQ(game::Game::selectedPlayerPlaneID, "plane_03_gannet");
  engine->SetTimeScale(1.0f);

  auto* effector = engine::Camera::main(*engine)->entity().GetComponent<game::CameraEffector>();
  auto* t5 = engine::Camera::main(*engine)->entity().GetComponent<game::ImgFxT5Blit>();
  ASSERT_TRUE(effector && t5);
  EXPECT_EQ(t5->progress, 0.0f);
  const engine::Handle<Init> alive(&init);
  bool shook = false;
  double passBegan = -1;
  engine->Frame();
  EXPECT_EQ(engine->backgroundLoadingPriority, engine::LoadingPriority::Normal);
  EXPECT_EQ(faderAlpha(init), 1.0f);
  engine->Frame();
  EXPECT_EQ(init.logoGameByAnim.Get()->currentState(), Init::logoMoveLeftState);
  EXPECT_EQ(init.logoBrindleStudiosAnim.Get()->currentState(), Init::logoMoveRightState);
  const float minimalTime = init.minimalTimeInInitScene;
  int frame = 2, clearAt = -1, coveringAt = -1;  // the logos first seen clear; the fade-out begun
  while (alive && engine->sceneName() == "init") {
    shook |= effector->shake;
    if (passBegan < 0 && init.additionalEffectTriggered) passBegan = engine->time().realTime - init.splashScreenEndTimestamp;
    if (clearAt < 0 && faderAlpha(init) == 0.0f) clearAt = frame;
    if (coveringAt < 0 && init.initScenePhase == Init::initSceneEnding) coveringAt = frame;
    engine->Frame();
    ++frame;
  }
  EXPECT_TRUE(shook);
  EXPECT_NEAR(passBegan, Init::additionalEffectShare * minimalTime, 1.0 / 60 + 1e-4);
  // The fade-in is over before the fade-out begins: the two never fight over the sprite.
  EXPECT_GT(clearAt, 0);
  EXPECT_LT(clearAt, coveringAt);
  ASSERT_EQ(engine->sceneName(), "menu");
  EXPECT_LT(engine->time().realTime, 2.0);
  // The menu takes the start key in its first frame.
  keys->Press(engine::Key::Return);
  engine->Frame();
  EXPECT_EQ(engine->FindComponent<game::GUIMenu>()->guiState, game::GUIMenu::GUIState::empty);
}

TEST_F(InitTest, BadStartUpDataFailsAtLoad) {
  const std::string app = R"({ "template": "app_manager", "name": "App Manager" })";
  const std::string logo = R"({ "id": "logo", "components": [ { "type": "Animator", "states": [
      { "name": "InitLogoMoveLeft" } ] } ] })";
  auto scene = [&](const std::string& fields, const std::string& before = "") {
    return R"({ "entities": [ )" + before + logo + R"(, { "id": "bare" }, { "components": [ { "type": "Init")" +
           fields + " } ] } ] }";
  };
  struct Case {
    const char* name;
    std::string text;
    std::string place;
    std::string expected;
  };
  const std::string init = "/entities/3/components/0";
  const Case cases[] = {
      {"fine", scene(R"(, "minimalTimeInInitScene": 1, "logoGameBy": "#logo")", app + ", "), "", ""},
      {"a negative minimal time", scene(R"(, "minimalTimeInInitScene": -0.5)", app + ", "), init,
       "minimalTimeInInitScene must be a number of seconds >= 0"},
      {"no frame rate", scene(R"(, "constant": { "targetFrameRate": 0 })", app + ", "), init,
       "constant.targetFrameRate must be from 1 to 240, is 0"},
      {"too high a frame rate", scene(R"(, "constant": { "targetFrameRate": 241 })", app + ", "), init,
       "constant.targetFrameRate must be from 1 to 240, is 241"},
      {"a logo without the state it plays", scene(R"(, "logoBrindleStudios": "#logo")", app + ", "), init,
       "logoBrindleStudios's Animator needs the state \"InitLogoMoveRight\""},
      {"a logo without an animator", scene(R"(, "logoGameBy": "#bare")", app + ", "), init,
       "logoGameBy needs an Animator on its entity"},
      {"an unknown shader", scene(R"(, "customShaderVariants": ["world", "chrome"])", app + ", "), init,
       "customShaderVariants: \"chrome\" is not one of our shaders"},
      {"no App Manager", scene(""), "/entities/2/components/0", "needs the \"App Manager\" made at start-up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectLoad(*engine, c.text, "scenes/init.json", c.place, c.expected);
  }
}

}  // namespace
