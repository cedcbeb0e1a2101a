// The game scene's own interface, as the executable starts it: the HUD hidden
// until control comes, its rows filled, the indicators of the level's
// enemies, every state of the interface shown without a missing piece.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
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
  void SetUp() override {
    AppFixture::SetUp();
    store.SetInt(game::TutorialManager::prefKey, 1);  // the tutorial has its own test below
  }
  template <class T>
  T* Component() {
    for (const auto& e : engine->entities())
      if (e && e->live())
        if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
  }
  // Of the game scene's own (the App Manager's overlay has a "Panel" too).
  engine::Entity* Named(const std::string& name) {
    for (const auto& e : engine->entities())
      if (e && e->live() && e->name == name && e->transform().root()->entity().name != "App Manager") return e.get();
    return nullptr;
  }
  // Where an interface element lies on the screen: x, y, width, height in pixels.
  glm::vec4 OnScreen(const std::string& name) {
    const engine::Entity* e = Named(name);
    if (!e) {
      ADD_FAILURE() << "no " << name;
      return {};
    }
    const auto* rt = e->GetComponent<engine::RectTransform>();
    const auto* canvas = e->GetComponentInParent<engine::Canvas>();
    return rt && canvas ? rt->ScreenRect(canvas->worldToScreen()) : glm::vec4(0);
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
  EXPECT_EQ(gm->sceneManagerGame.Get(), Component<game::SceneManagerGame>());
  EXPECT_EQ(gm->sceneManagerGame->guiGame.Get(), gui);
  EXPECT_EQ(gm->sceneManagerGame->gameFader.Get(), fader);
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

// A landscape phone's notch on the left and right and its bar at the bottom:
// the HUD, the pause and game-over layout, the pause button, the tutorial and
// the screenshot preview's content all keep out of those strips; the dimming
// behind the preview still covers the whole screen.
TEST_F(GameInterfaceSceneTest, OnANotchedScreenThePanelsKeepInsideTheSafeArea) {
  auto* screen = engine->GetSubsystem<engine::Screen>();
  ASSERT_NE(screen, nullptr);
  screen->SetSize(1280, 720);  // the canvases' own size: a unit is a pixel
  screen->SetInsets({50, 22, 50, 0});
  Start("game");
  engine->RunFrames(2);
  auto* gui = Component<game::GUIGame>();
  ASSERT_NE(gui, nullptr);
  gui->SetState(State::pause);
  Component<game::TutorialPanel>()->entity().SetActive(true);
  engine->RunFrames(30);  // the layout's pop is over
  const glm::vec4 safe(50, 22, 1180, 698);
  auto expectSafe = [&](const char* name) {
    SCOPED_TRACE(name);
    const glm::vec4 r = OnScreen(name);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], safe[i], 0.5f);
  };
  auto expectInside = [&](const char* name) {
    SCOPED_TRACE(name);
    const glm::vec4 r = OnScreen(name);
    EXPECT_GE(r.x, safe.x - 0.5f);
    EXPECT_GE(r.y, safe.y - 0.5f);
    EXPECT_LE(r.x + r.z, safe.x + safe.z + 0.5f);
    EXPECT_LE(r.y + r.w, safe.y + safe.w + 0.5f);
  };
  expectSafe("HUD");
  expectSafe("Panel");
  expectInside("Retry");
  // Fixed-size elements keep their size and their place against the safe edges.
  const glm::vec4 pause = OnScreen("Pause");
  EXPECT_NEAR(pause.x + pause.z, 1230 - 28, 0.5f);  // 28 in from the right edge, as designed
  EXPECT_NEAR(pause.y + pause.w, 720 - 26, 0.5f);
  EXPECT_NEAR(pause.z, 84, 0.5f);
  const glm::vec4 tutorial = OnScreen("Tutorial Panel");
  EXPECT_NEAR(tutorial.x + tutorial.z / 2, 640, 0.5f);  // centred between equal side strips
  EXPECT_NEAR(tutorial.y + tutorial.w / 2, 22 + 698 / 2.0f, 0.5f);
  expectInside("Next");

  gui->SetState(State::screenshotPreview);
  engine->RunFrames(2);
  expectSafe("Safe Area");
  for (const char* name : {"Preview", "Share", "Back"}) expectInside(name);
  const glm::vec4 dimming = OnScreen("Screenshot Preview Panel");
  EXPECT_NEAR(dimming.z, 1280, 0.5f);
  EXPECT_NEAR(dimming.w, 720, 0.5f);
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
