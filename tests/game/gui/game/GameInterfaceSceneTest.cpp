// The game scene's own interface, as the executable starts it: the HUD hidden
// until control comes, its rows filled, the indicators of the level's
// enemies, every state of the interface shown without a missing piece.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiSystem.h"
#include "game/ai/AIPlane.h"
#include "game/app/SceneManagerGame.h"
#include "game/camera/GameFader.h"
#include "game/flight/PlayerInput.h"
#include "game/progress/GameManager.h"
#include "game/gui/game/DirectionIndicator.h"
#include "game/gui/game/DirectionIndicatorSystem.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/game/GameOverStatsText.h"
#include "game/gui/game/HUD.h"
#include "game/gui/game/LifeIndicator.h"
#include "game/gui/game/TutorialManager.h"
#include "game/gui/game/TutorialPanel.h"
#include "tests/game/app/AppFixture.h"

namespace {

using State = game::GUIGame::GUIState;

class GameInterfaceSceneTest : public apptest::AppFixture {
 protected:
  template <class T>
  T* Component() {
    for (const auto& e : engine->entities())
      if (e && e->live())
        if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
  }
  bool Has(const nlohmann::json& texts, const std::string& text) {
    for (const auto& t : texts)
      if (t.get<std::string>() == text) return true;
    return false;
  }
};

TEST_F(GameInterfaceSceneTest, TheHudComesWithControlAndShowsTheGameItBegins) {
  Start("game");
  engine->Frame();
  auto* hud = Component<game::HUD>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->animator->currentState(), "HUDHideImmediate");
  RunUntil([&] { return hud->animator->currentState() == "HUDSlideIn"; }, 300);
  EXPECT_GE(engine->time().sceneTime, 3);  // the player input's delay
  const nlohmann::json t = Trace()["hud"];
  EXPECT_EQ(t["lives"], 3);
  EXPECT_EQ(t["level"], 1);
  EXPECT_TRUE(t["bossBar"].is_null());
  EXPECT_TRUE(t["tutorialPage"].is_null());
  // The life row is the cap on lives.
  EXPECT_EQ(hud->lifeIndicator.Get() != nullptr, true);
}

TEST_F(GameInterfaceSceneTest, ThroughTheSceneManagerControlBringsPlayAndTheFadersZoomReachesTheView) {
  Start("game");
  auto* gm = Component<game::GameManager>();
  auto* gui = Component<game::GUIGame>();
  auto* fader = Component<game::GameFader>();
  ASSERT_TRUE(gm && gui && fader);
  auto* scene = engine->CreateEntity("Scene Manager")->AddComponent<game::SceneManagerGame>();
  scene->guiGame = gui;
  scene->gameFader = fader;
  gm->sceneManagerGame = scene;
  engine->Frame();
  const game::PlayerInput* input = gm->playerInput.Get();
  RunUntil([&] { return input->userInputEnabled; }, 300);
  EXPECT_EQ(gui->guiState, State::game);
  const float before = input->currentCameraFOVValue;
  fader->SetFOVModifier(6);
  engine->Frame();
  EXPECT_NEAR(input->currentCameraFOVValue - before, 6, 0.5f);  // the boost's and slowdown's share moves a little
}

TEST_F(GameInterfaceSceneTest, EnemiesOutOfSightGetAnArrowAtTheEdgeOfTheView) {
  Start("game");
  auto* indicators = Component<game::DirectionIndicatorSystem>();
  ASSERT_NE(indicators, nullptr);
  RunUntil([&] { return indicators->ShownCount() > 0; }, 900);
  engine->RunFrames(12);  // the first follow step, and the arrow's look at it
  for (const auto& h : indicators->dirIndicator) {
    const game::DirectionIndicator& d = *h.Get();
    if (!d.active) continue;
    EXPECT_NE(d.targetAIPlane->aiPlaneInstance, game::AIPlane::AIPlaneInstance::AIPlane);
    EXPECT_GE(glm::length(d.relativePosition), indicators->hideIfOpponentCloserThan);
    EXPECT_EQ(d.arrowAnimator->currentState(), game::DirectionIndicator::activateState);
  }
  EXPECT_GT(Trace()["hud"]["indicators"], 0);
}

TEST_F(GameInterfaceSceneTest, EveryStateShowsItsTextsWithAllTheirGlyphs) {
  Start("game");
  engine->Frame();
  auto* gui = Component<game::GUIGame>();
  ASSERT_NE(gui, nullptr);
  const struct {
    State state;
    const char* text;
  } cases[] = {{State::pause, "暂停"}, {State::dialogGotoMenu, "返回主页"}, {State::gameover, "游戏结束"}};
  for (const auto& c : cases) {
    gui->SetState(c.state);
    engine->RunFrames(30);
    const nlohmann::json t = Trace();
    EXPECT_TRUE(Has(t["ui"]["texts"], c.text)) << t["ui"]["texts"];
    EXPECT_EQ(t["hud"]["state"], game::GUIGame::StateName(c.state));
  }
  for (State s : {State::empty, State::preGame, State::game, State::gameWithTutorialOpened, State::waitingForRespawn,
                  State::screenshotPreview}) {
    gui->SetState(s);
    engine->RunFrames(2);
  }
  EXPECT_EQ(engine->exceptionsCaught(), 0u);
}

TEST_F(GameInterfaceSceneTest, TheTutorialPagesThroughItsFourPages) {
  Start("game");
  engine->Frame();
  auto* panel = Component<game::TutorialPanel>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->pages.size(), 4u);
  panel->entity().SetActive(true);
  for (int page = 0; page < 4; ++page) {
    engine->RunFrames(20);
    EXPECT_EQ(Trace()["hud"]["tutorialPage"], page);
    EXPECT_EQ(panel->animator->currentState(), game::TutorialPanel::pageStates[page]);
    EXPECT_EQ(panel->buttons.finish->activeSelf(), page == 3);
    panel->Next();
  }
}

TEST_F(GameInterfaceSceneTest, TheFontHasEveryGlyphTheInterfaceWrites) {
  Start("game");
  engine->Frame();
  engine::Font& font = engine->GetSubsystem<engine::UiSystem>()->font();
  if (!font.hasFace()) GTEST_SKIP() << "no font on this machine";
  std::vector<std::string> texts = {game::GUIGame::pauseText, game::GUIGame::gotoMenuText,
                                    game::GUIGame::gameOverHeadline, game::GUIGame::continueText};
  for (const auto& e : engine->entities())
    if (e && e->live())
      if (const auto* t = e->GetComponent<engine::UIText>()) texts.push_back(t->text());
  // Every ministat line, through the game's own choice.
  game::Game::kills = 2;
  game::Game::collectables = game::Game::parachutes = game::Game::collapsedStructures = 0;
  auto* stats = Component<game::GameOverStatsText>();
  ASSERT_NE(stats, nullptr);
  for (int* count : {&game::Game::kills, &game::Game::collapsedStructures, &game::Game::parachutes,
                     &game::Game::collectables}) {
    *count = 9;
    stats->PopulateWithContent();
    texts.push_back(stats->showText);
  }
  game::Game::level = 6;
  game::Game::killsInLastLevel = 4;
  stats->PopulateWithContent();
  texts.push_back(stats->showText);
  game::Game::stats.secondLevelReached = 1;
  game::Game::level = 2;
  stats->PopulateWithContent();
  texts.push_back(stats->showText);
  for (const std::string& text : texts)
    for (size_t i = 0; i < text.size();) {
      const uint32_t c = engine::DecodeUtf8(text, i);
      if (c > ' ') {
        EXPECT_TRUE(font.HasGlyph(c)) << "U+" << std::hex << c << " in " << text;
      }
    }
}

}  // namespace
