// The demo pilot and an open tutorial: it reads each page a moment and taps
// its buttons where the screen shows them, through the pointer, so that a
// demo on a fresh store plays on instead of standing before the tutorial.
#include "app/AutoPilot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/EngineSetup.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/app/AppManager.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/game/TutorialManager.h"
#include "game/gui/game/TutorialPanel.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(AutoPilot, TapsThroughAnOpenTutorialAndTheGameRunsOn) {
  engine::PreferenceStore store;
  game::SetPreferenceStore(&store);
  auto engine = testsupport::MakeEngine();
  app::InstallEngineLayers(*engine, app::EngineSetup{});
  game::RegisterComponents(engine->registry());
  engine->AddSubsystem(std::make_unique<app::AutoPilot>(*engine->GetSubsystem<engine::Input>(), 1));
  engine->CreateEntity("App Manager")->AddComponent<game::AppManager>();
  const std::string text = testsupport::ReadFile(std::string(WINGOVER_TEST_DATA_DIR) + "/game/scenes/gui_game.json");
  for (auto* r : engine::SceneLoader::BuildSceneFromText(*engine, text, "gui_game.json")) engine->Adopt(r);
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

}  // namespace
