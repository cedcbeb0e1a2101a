// The demo pilot and an open tutorial: it reads each page a moment and taps
// its buttons where the screen shows them, through the pointer, so that a
// demo on a fresh store plays on instead of standing before the tutorial.
#include "app/AutoPilot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/EngineSetup.h"
#include "engine/core/Entity.h"
#include "engine/core/InputScript.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/app/AppManager.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/game/TutorialManager.h"
#include "game/gui/game/TutorialPanel.h"
#include "tests/support/TestSupport.h"

namespace {

// The game scene's interface (no game begun) with the pilot at the keys.
std::unique_ptr<engine::Engine> InterfaceWithPilot() {
  auto engine = testsupport::MakeEngine();
  app::InstallEngineLayers(*engine, app::EngineSetup{});
  game::RegisterComponents(engine->registry());
  engine->AddSubsystem(std::make_unique<app::AutoPilot>(*engine->GetSubsystem<engine::Input>(), 1));
  engine->CreateEntity("App Manager")->AddComponent<game::AppManager>();
  const std::string text = testsupport::ReadFile(std::string(WINGOVER_TEST_DATA_DIR) + "/game/scenes/gui_game.json");
  for (auto* r : engine::SceneLoader::BuildSceneFromText(*engine, text, "gui_game.json")) engine->Adopt(r);
  return engine;
}

TEST(AutoPilot, TapsThroughAnOpenTutorialAndTheGameRunsOn) {
  engine::PreferenceStore store;
  game::SetPreferenceStore(&store);
  auto engine = InterfaceWithPilot();
  game::TutorialManager* tutorial = engine->FindComponent<game::TutorialManager>();
  game::GUIGame* gui = engine->FindComponent<game::GUIGame>();
  ASSERT_TRUE(tutorial && gui);
  engine->Frame();
  tutorial->PrepareToShowTutorial();
  int pages = 0, frames = 0, lastPage = -1;
  bool opened = false;
  for (; frames < 60 * 20; ++frames) {
    engine->Frame();
    const engine::Entity* panel = engine->Find("Tutorial Panel");
    if (panel) {
      opened = true;
      const int page = panel->GetComponent<game::TutorialPanel>()->activePage;
      if (page != lastPage) ++pages, lastPage = page;
    } else if (opened) {
      break;
    }
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(pages, 3);
  EXPECT_LT(frames, 60 * 8);
  EXPECT_EQ(gui->guiState, game::GUIGame::GUIState::game);
  EXPECT_EQ(store.GetInt("pref_tutorialshown", 0), 1);
  engine->RunFrames(90);
  EXPECT_EQ(engine->time().timeScale, 1);
  engine.reset();
  game::SetPreferenceStore(nullptr);
}

// At game over it looks at the screen a moment, then presses Return once,
// which starts a new game.
TEST(AutoPilot, PlaysAgainAMomentAfterGameOver) {
  engine::PreferenceStore store;
  store.SetInt("pref_tutorialshown", 1);
  game::SetPreferenceStore(&store);
  auto engine = InterfaceWithPilot();
  game::GUIGame* gui = engine->FindComponent<game::GUIGame>();
  ASSERT_TRUE(gui);
  int presses = 0;
  double pressedAt = -1;
  engine->SetInputObserver([&](const engine::InputEvent& e) {
    if (e.kind == engine::InputEvent::Kind::Key && e.name == "Return" && e.action == engine::InputEvent::Action::Down) {
      ++presses;
      pressedAt = engine->time().realTime;
    }
  });
  engine->Frame();
  gui->SetState(game::GUIGame::GUIState::gameover);
  const double over = engine->time().realTime;
  engine->RunFrames(60 * 2);
  EXPECT_EQ(presses, 0);
  engine->RunFrames(60 * 2);
  EXPECT_EQ(presses, 1);
  EXPECT_NEAR(pressedAt - over, app::AutoPilot::kGameOverWait, 0.05);
  engine.reset();
  game::SetPreferenceStore(nullptr);
}

// A structure right beside the plane is flown round only when it stands as
// tall as the flight level (12 below it counts); lower roofs are flown over.
TEST(AutoPilot, SteersRoundOnlyStructuresThatReachTheFlightLevel) {
  struct Case {
    float centreY, sizeY, scaleY;
    bool avoided;
  };
  // The plane flies at 25: a top below 13 is under it.
  const Case cases[] = {
      {2, 4, 1, false},    // a hut, top at 4
      {10, 40, 1, true},   // a tower, top at 30
      {2, 4, 5, false},    // scaled up, top at 12
      {2, 4, 6, true},     // a little taller, top at 14: within the band
      {30, 4, 1, true},    // hanging at the flight level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "centre " << c.centreY << " size " << c.sizeY << " scale " << c.scaleY);
    auto engine = testsupport::MakeEngine();
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    auto* pilot = engine->AddSubsystem(std::make_unique<app::AutoPilot>(*engine->GetSubsystem<engine::Input>(), 1));
    engine::Entity* player = engine->CreateEntity("Player");
    player->tag = "Player";
    player->transform().SetPosition({0, 25, 0});
    engine::Entity* structure = engine->CreateEntity("Structure");
    structure->tag = "CollisionObject";
    structure->transform().SetPosition({0, 0, 10});
    structure->transform().SetLocalScale({1, c.scaleY, 1});
    structure->AddComponent<engine::BoxCollider>()->size = {4, c.sizeY, 4};
    structure->GetComponent<engine::BoxCollider>()->center = {0, c.centreY / c.scaleY, 0};
    engine->Frame();
    EXPECT_EQ(pilot->intent() == app::AutoPilot::Intent::Avoiding, c.avoided);
  }
}

}  // namespace
