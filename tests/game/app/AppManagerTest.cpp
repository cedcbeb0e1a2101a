#include "game/app/AppManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/app/SceneManagerMenu.h"
#include "tests/game/app/AppFixture.h"

namespace {

using game::AppManager;
using State = AppManager::AppState;

class AppManagerTest : public apptest::AppFixture {
 protected:
  // A scene with nothing in it but what every run gets: the App Manager.
  void StartEmpty() {
    Start("physics_empty");
    engine->Frame();
  }
};

// At 60 frames a second the scale falls by a thirtieth a frame and passes 0.1
// after 68 frames; a slowdown that starts at or below 0.1 still takes its one
// step, and the next frame stops the game.
TEST_F(AppManagerTest, TheSlowdownSlidesToAStopAndFreezes) {
  struct Case {
    const char* name;
    float start;
    double frameDelta;
    int steps;  // scales above 0 after the call, counting the call's own step
  };
  const Case cases[] = {
      {"from 1 at 60 fps", 1.0f, 1.0 / 60, 68},
      {"from 1 at 30 fps", 1.0f, 1.0 / 30, 34},
      {"from 0.1", 0.1f, 1.0 / 60, 1},
      {"from 0.05", 0.05f, 1.0 / 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    StartEmpty();
    engine->Frame(c.frameDelta);
    engine->SetTimeScale(c.start);
    AppManager& a = app();
    a.SlowdownTimescale();
    std::vector<float> scales{timeScale()};
    while (a.slowingDown() && scales.size() < 400) {
      engine->Frame(c.frameDelta);
      scales.push_back(timeScale());
    }
    ASSERT_FALSE(a.slowingDown());
    ASSERT_EQ(scales.back(), 0.0f);
    EXPECT_EQ(static_cast<int>(scales.size()) - 1, c.steps);
    const float factor = static_cast<float>(2 * c.frameDelta);
    EXPECT_NEAR(scales[0], c.start * (1 - factor), 1e-6f);
    for (size_t k = 1; k + 1 < scales.size(); ++k) EXPECT_NEAR(scales[k], scales[k - 1] * (1 - factor), 1e-6f) << k;
    EXPECT_LE(scales[scales.size() - 2], 0.1f);
    EXPECT_EQ(a.appState, State::gamePaused);
    engine->RunFrames(10);
    EXPECT_EQ(timeScale(), 0.0f);
    TearDown();
  }
}

// A tutorial closed before the game has stopped must not freeze it afterwards:
// whatever sets the time scale, or loads a scene, ends a slowdown still running.
TEST_F(AppManagerTest, WhateverSetsTheTimeScaleEndsARunningSlowdown) {
  struct Case {
    const char* name;
    std::function<void(AppManager&)> stop;
    float scale;
    State state;
    const char* scene;
  };
  const Case cases[] = {
      {"SetDefaultTimescale", [](AppManager& a) { a.SetDefaultTimescale(); }, 0.5f, State::gameRunning, "physics_empty"},
      {"FreezeTimescale", [](AppManager& a) { a.FreezeTimescale(); }, 0.0f, State::gamePaused, "physics_empty"},
      {"LoadMenuScene", [](AppManager& a) { a.LoadMenuScene(); }, 0.5f, State::gameRunning, "menu"},
      {"LoadGameScene", [](AppManager& a) { a.LoadGameScene(); }, 0.5f, State::gameRunning, "game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    AppManager::defaultTimeScale = 0.5f;
    StartEmpty();
    AppManager& a = app();
    a.SlowdownTimescale();
    engine->RunFrames(30);  // about 1/3 of the way to a stop
    ASSERT_GT(timeScale(), 0.1f);
    c.stop(a);
    engine->RunFrames(120);  // well past the 68 frames of a whole slowdown
    EXPECT_EQ(engine->sceneName(), c.scene);
    EXPECT_EQ(&app(), &a) << "the same App Manager, across the load";
    EXPECT_FALSE(a.slowingDown());
    EXPECT_EQ(timeScale(), c.scale);
    EXPECT_EQ(a.appState, c.state);
    TearDown();
  }
}

TEST_F(AppManagerTest, ASecondSlowdownTakesThePlaceOfTheFirst) {
  StartEmpty();
  AppManager& a = app();
  a.SlowdownTimescale();
  engine->RunFrames(20);
  a.SlowdownTimescale();
  const float before = timeScale();
  engine->Frame();
  // One step a frame, not two routines stepping it.
  EXPECT_NEAR(timeScale(), before * (29.0f / 30.0f), 1e-6f);
}

// Returning to the menu from the pause screen: the frozen game's load brings
// the menu up running at the default scale, and the manager says so.
TEST_F(AppManagerTest, ASceneLoadedFromPauseRunsAtTheDefaultScale) {
  AppManager::defaultTimeScale = 0.75f;
  StartEmpty();
  AppManager& a = app();
  a.FreezeTimescale();
  engine->RunFrames(3);
  ASSERT_EQ(Trace()["app"]["state"], "gamePaused");
  a.LoadMenuScene();
  engine->Frame();
  ASSERT_EQ(engine->sceneName(), "menu");
  EXPECT_EQ(AppManager::previousSceneName, "physics_empty");
  engine->RunFrames(60);
  EXPECT_EQ(timeScale(), 0.75f);
  EXPECT_EQ(a.appState, State::gameRunning);
  const nlohmann::json t = Trace()["app"];
  EXPECT_EQ(t["state"], "gameRunning");
  EXPECT_EQ(t["timeScale"], 0.75f);
  EXPECT_EQ(t["loadProgress"], nullptr);
}

// The back key in the main menu: the game goes to the background and keeps
// its state. A platform that refuses is told to the debug channel only.
TEST_F(AppManagerTest, ExitSendsTheGameToTheBackgroundAndAFailureGoesToTheDebugChannel) {
  StartEmpty();
  ASSERT_NE(device, nullptr);
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "refused" : "done");
    device->failSendToBackground = fails;
    testsupport::DebugCapture debug;
    testing::internal::CaptureStderr();
    app().Exit();
    engine->Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(debug.messages.size(), fails ? 1u : 0u);
    if (fails) {
      EXPECT_EQ(debug.messages[0].level, engine::DebugLevel::Exception);
    }
    EXPECT_EQ(engine->sceneName(), "physics_empty");
    EXPECT_EQ(timeScale(), 1.0f);
  }
  EXPECT_EQ(device->backgroundRequests, 2);
}

TEST_F(AppManagerTest, AScenesAppManagerIsCheckedAtLoad) {
  const std::string catalogue =
      R"({ "type": "PlaneDefinitions", "planes": [ { "readableName": "K", "model": "template:plane_01_kestrel" } ] })";
  auto manager = [&](const std::string& name, const std::string& ref) {
    return R"({ "id": "app", "name": ")" + name + R"(", "components": [ { "type": "AppManager")" + ref + "}, " +
           catalogue + " ] }";
  };
  const std::string menu = R"({ "name": "Menu", "components": [ { "type": "SceneManagerMenu" } ] })";
  struct Case {
    const char* name;
    std::string entities;
    std::string place;
    std::string expected;
  };
  const Case cases[] = {
      {"fine", manager("App Manager", R"(, "planeDefinitions": "#app/PlaneDefinitions")") + ", " + menu, "", ""},
      {"no catalogue", manager("App Manager", ""), "/entities/0/components/0",
       "planeDefinitions must name the plane catalogue"},
      {"a catalogue elsewhere",
       R"({ "id": "other", "components": [ )" + catalogue + " ] }, " +
           manager("App Manager", R"(, "planeDefinitions": "#other/PlaneDefinitions")"),
       "/entities/1/components/0", "must be on the App Manager's own entity"},
      {"missing", menu, "/entities/0/components/0", "needs the \"App Manager\" made at start-up"},
      {"misnamed", manager("Manager", R"(, "planeDefinitions": "#app/PlaneDefinitions")") + ", " + menu,
       "/entities/1/components/0", "its entity must be named \"App Manager\""},
      {"not at the root",
       R"({ "name": "Holder", "children": [ )" +
           manager("App Manager", R"(, "planeDefinitions": "#app/PlaneDefinitions")") + " ] }, " + menu,
       "/entities/1/components/0", "below another entity; it must be a root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectLoad(*engine, R"({ "entities": [ )" + c.entities + " ] }", "scenes/menu.json", c.place,
                            c.expected);
  }
  // A scene that brings its own while the start-up's lives.
  StartEmpty();
  testsupport::ExpectLoad(
      *engine,
      R"({ "entities": [ )" + manager("App Manager", R"(, "planeDefinitions": "#app/PlaneDefinitions")") + ", " +
          menu + " ] }",
      "scenes/menu.json", "/entities/1/components/0", "finds 2 App Managers");
}

}  // namespace
