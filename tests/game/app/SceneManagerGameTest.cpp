#include "game/app/SceneManagerGame.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/platform/FakeRewardedVideo.h"
#include "engine/ui/UIImage.h"
#include "game/app/ScreenFader.h"
#include "game/camera/GameFader.h"
#include "game/flight/PlayerInput.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/game/HUD.h"
#include "game/gui/game/RespawnCountdown.h"
#include "game/gui/game/TutorialManager.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/GlmExpect.h"

namespace {

using engine::Key;
using engine::ShowResult;
using game::Game;
using game::GUIGame;
using game::ScreenFader;
using GS = GUIGame::GUIState;

// The real game scene, started as the executable starts it, with a fake
// rewarded video; the tutorial marked as seen unless a test wants it.
class SceneManagerGameTest : public apptest::AppFixture {
 protected:
  void BeforeEngineLayers() override {
    video = engine->AddSubsystem(std::make_unique<engine::FakeRewardedVideo>());
  }
  game::SceneManagerGame& StartGame(bool tutorialShown = true) {
    store.SetInt(game::TutorialManager::prefKey, tutorialShown ? 1 : 0);
    Start("game");
    engine->Frame();
    scene = engine->FindComponent<game::SceneManagerGame>();
    EXPECT_NE(scene, nullptr);
    return *scene;
  }
  // Into play: the player input has given control.
  game::SceneManagerGame& StartPlaying() {
    StartGame();
    RunUntil([&] { return gui().guiState == GS::game; }, 400);
    return *scene;
  }
  GUIGame& gui() { return *scene->guiGame.Get(); }
  ScreenFader& fader() { return *scene->screenFader.Get(); }
  game::GameFader& dim() { return *scene->gameFader.Get(); }
  game::GameManager& gm() { return *scene->gameManager.Get(); }
  bool covered() { return fader().image.Get()->enabled(); }
  glm::vec4 coverColor() { return fader().image.Get()->color; }

  // The colour the overlay starts from; its alpha is the fade's.
  static void ExpectColor(const glm::vec4& shown, const glm::vec4& expected) {
    testsupport::ExpectVec(glm::vec3(shown), glm::vec3(expected), 1e-6f);
  }

  engine::FakeRewardedVideo* video = nullptr;
  game::SceneManagerGame* scene = nullptr;
};

// Before its first frame, in order: the world bends in, the time runs, a new
// game begins with the game's ambience, the screen opens from the transition
// blue with the logo sliding out after a short hold, and the HUD hides until
// control comes.
TEST_F(SceneManagerGameTest, TheGameOpensFromTheTransitionBlueWithANewGame) {
  game::SceneManagerGame& s = StartGame();
  EXPECT_NE(s.appManager.Get(), nullptr) << "found by name at creation";
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(Game::lives, 3);
  EXPECT_TRUE(Game::playerAlive);
  const nlohmann::json t = Trace();
  EXPECT_TRUE(t["audio"]["ambience"].get<bool>());
  EXPECT_GT(t["world"]["curvature"].get<float>(), 0.01f) << "easing in from the strong bend";
  EXPECT_TRUE(fader().fading());
  EXPECT_TRUE(covered());
  ExpectColor(coverColor(), ScreenFader::transitionLightBlue);
  EXPECT_EQ(fader().logoAnimator->currentState(), ScreenFader::logoSlideOutState);
  EXPECT_EQ(gm().hud->animator->currentState(), "HUDHideImmediate");
  EXPECT_EQ(t["hud"]["state"], "preGame");
  RunUntil([&] { return !fader().fading(); }, 60);
  EXPECT_FALSE(covered());
}

// The back and start keys by the interface's state; both in one frame run
// back first, so in play they pause and unpause again with two clicks.
TEST_F(SceneManagerGameTest, TheBackAndStartKeysFollowTheInterfacesState) {
  struct Case {
    const char* name;
    GS state;
    Key key, also;
    GS after;
    int clicks;
    float timeScale;
  };
  const Case cases[] = {
      {"back in play pauses", GS::game, Key::Escape, Key::None, GS::pause, 1, 0},
      {"start in play pauses", GS::game, Key::Return, Key::None, GS::pause, 1, 0},
      {"both in play: paused and on again", GS::game, Key::Escape, Key::Return, GS::game, 2, 1},
      {"back in pause goes on", GS::pause, Key::Escape, Key::None, GS::game, 1, 1},
      {"start in pause goes on", GS::pause, Key::Return, Key::None, GS::game, 1, 1},
      {"back while the next plane comes", GS::waitingForRespawn, Key::Escape, Key::None, GS::waitingForRespawn, 0, 1},
      {"start in the dialog", GS::dialogGotoMenu, Key::Return, Key::None, GS::dialogGotoMenu, 0, 1},
      {"back in the preview", GS::screenshotPreview, Key::Escape, Key::None, GS::screenshotPreview, 0, 1},
      {"start with the tutorial open", GS::gameWithTutorialOpened, Key::Return, Key::None, GS::gameWithTutorialOpened,
       0, 1},
  };
  StartPlaying();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->UnpauseGame();
    if (c.state == GS::pause)
      scene->PauseGame();
    else
      gui().SetState(c.state);
    engine->Frame();
    keys->Press(c.key, c.also);
    engine->Frame();
    EXPECT_EQ(gui().guiState, c.after);
    EXPECT_EQ(Clicks(), c.clicks);
    EXPECT_EQ(timeScale(), c.timeScale);
    EXPECT_EQ(Trace()["app"]["state"], c.timeScale == 0 ? "gamePaused" : "gameRunning");
    EXPECT_FALSE(fader().sceneLoadPending());
  }
}

// A pad's buttons boost in play (every one of them), so none pauses.
TEST_F(SceneManagerGameTest, APadsButtonsBoostAndDoNotPause) {
  StartPlaying();
  ScriptFromNow({{0.01, "pad button down 0"}, {0.3, "pad button up 0"}, {0.4, "pad button down 1"}});
  engine->RunFrames(30);
  EXPECT_EQ(gui().guiState, GS::game);
  EXPECT_EQ(timeScale(), 1.0f);
}

// At game over the back key returns to the menu through black, the start key
// retries through the transition blue with the logo.
TEST_F(SceneManagerGameTest, AtGameOverBackLeavesForTheMenuAndStartRetries) {
  const struct {
    Key key;
    const char* scene;
    glm::vec4 color;
    const char* logo;
  } cases[] = {{Key::Escape, "menu", ScreenFader::black, ScreenFader::logoSlideOutState},
               {Key::Return, "game", ScreenFader::transitionLightBlue, ScreenFader::logoSlideInState}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    SetUp();
    StartPlaying();
    gui().SetState(GS::gameover);
    engine->RunFrames(30);
    keys->Press(c.key);
    engine->Frame();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(fader().sceneLoadPending());
    testsupport::ExpectVec(glm::vec3(coverColor()), glm::vec3(c.color), 1e-6f);
    EXPECT_EQ(fader().logoAnimator->currentState(), c.logo);
    const double asked = engine->time().realTime;
    const int frames = RunUntil([&] { return engine->sceneName() == c.scene && engine->time().realTime > asked + 0.1; });
    EXPECT_LE(frames, 60);
    TearDown();
  }
}

// Only a loss of focus in play pauses; in pause, game over or while the next
// plane comes it changes nothing.
TEST_F(SceneManagerGameTest, LosingFocusPausesOnlyInPlay) {
  StartPlaying();
  for (GS state : {GS::game, GS::pause, GS::gameover, GS::waitingForRespawn}) {
    SCOPED_TRACE(GUIGame::StateName(state));
    scene->UnpauseGame();
    gui().SetState(state);
    engine->Frame();
    engine->SetApplicationFocus(false);
    EXPECT_EQ(gui().guiState, state == GS::game ? GS::pause : state);
    EXPECT_EQ(timeScale(), state == GS::game ? 0.0f : 1.0f);
    engine->SetApplicationFocus(true);
    EXPECT_EQ(gui().guiState, state == GS::game ? GS::pause : state) << "regaining focus does not unpause";
  }
}

// From pause the menu button asks first; yes fades to black on real time with
// the game still frozen, and the menu opens at the default time scale.
TEST_F(SceneManagerGameTest, YesFromThePauseDialogOpensTheMenuAtTheDefaultTimeScale) {
  StartPlaying();
  scene->PauseGame();
  scene->MainMenu();
  EXPECT_EQ(gui().guiState, GS::dialogGotoMenu);
  EXPECT_FALSE(fader().sceneLoadPending());
  engine->RunFrames(20);
  scene->Yes();
  EXPECT_TRUE(fader().sceneLoadPending());
  engine->RunFrames(10);
  EXPECT_EQ(timeScale(), 0.0f) << "frozen through the fade";
  RunUntilScene("menu");
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(Trace()["app"]["state"], "gameRunning");
}

// Outside the dialog yes and no only click; no in the dialog returns to pause.
TEST_F(SceneManagerGameTest, YesAndNoOutsideTheDialogOnlyClick) {
  StartPlaying();
  for (GS state : {GS::game, GS::pause, GS::gameover, GS::waitingForRespawn, GS::screenshotPreview}) {
    SCOPED_TRACE(GUIGame::StateName(state));
    gui().SetState(state);
    engine->Frame();
    const int before = Clicks();
    scene->Yes();
    scene->No();
    EXPECT_EQ(Clicks() - before, 2);
    EXPECT_EQ(gui().guiState, state);
    EXPECT_FALSE(fader().sceneLoadPending());
  }
  gui().SetState(GS::dialogGotoMenu);
  scene->No();
  EXPECT_EQ(gui().guiState, GS::pause);
}

// A flash under way when the player pauses is cut at once: no overlay.
TEST_F(SceneManagerGameTest, PausingCutsAFlashAtOnce) {
  StartPlaying();
  for (const glm::vec4& flash : {ScreenFader::white, ScreenFader::red}) {
    scene->UnpauseGame();
    fader().FadeScreenIn(flash, false, false);
    engine->RunFrames(5);
    ASSERT_TRUE(covered());
    scene->PauseGame();
    EXPECT_FALSE(covered());
    EXPECT_FALSE(fader().fading());
    EXPECT_EQ(fader().image.Get()->color.a, 0.0f);
    engine->Frame();
    EXPECT_EQ(Trace()["app"]["fading"], false);
  }
}

// The screen fades run on real time: with the game frozen a flash still ends
// after 1 / proceduralFadeSpeed real seconds.
TEST_F(SceneManagerGameTest, AFadeInWhileFrozenEndsInHalfARealSecond) {
  StartPlaying();
  scene->PauseGame();
  ASSERT_EQ(timeScale(), 0.0f);
  fader().FadeScreenIn(ScreenFader::white, false, false);
  const double from = engine->time().realTime;
  RunUntil([&] { return !fader().fading(); }, 120);
  const double took = engine->time().realTime - from;
  EXPECT_NEAR(took, 1.0 / fader().proceduralFadeSpeed, 2.5 / 60);
  EXPECT_FALSE(covered());
}

// The game manager's calls: a death with lives left flashes red and waits for
// the next plane, which comes 2 s later with a white flash; a shot-down flashes
// white; the last death dims the game in the game-over colour and enters game
// over in the same frame, through the capture.
TEST_F(SceneManagerGameTest, TheGameManagersDeathsRespawnsAndKillsReachTheScreen) {
  StartPlaying();
  gm().PlayerDead(false);
  EXPECT_EQ(gui().guiState, GS::waitingForRespawn);
  EXPECT_TRUE(covered());
  ExpectColor(coverColor(), ScreenFader::red);
  RunUntil([&] { return Game::playerAlive; }, 200);
  EXPECT_EQ(gui().guiState, GS::game);
  testsupport::ExpectVec(glm::vec3(coverColor()), glm::vec3(ScreenFader::white), 1e-6f);
  EXPECT_TRUE(covered());
  EXPECT_EQ(dim().image.Get()->color.a, 0.0f) << "each life begins undimmed";

  Game::lives = 1;
  gm().PlayerDead(true);
  EXPECT_EQ(gui().guiState, GS::game) << "until the end of this frame";
  engine->Frame();
  EXPECT_EQ(gui().guiState, GS::gameover);
  testsupport::ExpectVec(glm::vec3(dim().image.Get()->color), glm::vec3(dim().gameOverColor), 1e-6f);
  RunUntil([&] { return Trace()["fader"]["alpha"].get<float>() == game::GameFader::semiTransparent; }, 180);
  EXPECT_EQ(Trace()["hud"]["state"], "gameover");
}

// The continue after a video, by what the service answers. Watched to the end:
// one ad and one continue counted, one life, the countdown, and the next plane
// 2 scaled seconds later. Skipped or failed: back to game over, nothing
// counted. No video ready: the button does nothing.
TEST_F(SceneManagerGameTest, AContinueIsGrantedOnlyForAVideoWatchedToTheEnd) {
  struct Case {
    const char* name;
    bool ready;
    ShowResult result;
    int continues;
    GS after;
  };
  const Case cases[] = {
      {"watched", true, ShowResult::Finished, 1, GS::waitingForRespawn},
      {"skipped", true, ShowResult::Skipped, 0, GS::gameover},
      {"failed", true, ShowResult::Failed, 0, GS::gameover},
      {"not ready", false, ShowResult::Finished, 0, GS::gameover},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    StartPlaying();
    const int adsBefore = store.GetInt("stats_adswatched", 0);
    Game::lives = 1;
    gm().PlayerDead(false);
    engine->RunFrames(3);
    ASSERT_EQ(gui().guiState, GS::gameover);
    video->ready = c.ready;
    video->nextResult = c.result;
    scene->ContinueGame();
    EXPECT_EQ(video->shown.size(), c.ready ? 1u : 0u);
    engine->RunFrames(3);  // the service answers in a later frame
    EXPECT_EQ(gui().guiState, c.after);
    EXPECT_EQ(Game::continues, c.continues);
    EXPECT_EQ(store.GetInt("stats_adswatched", 0) - adsBefore, c.continues);
    engine->RunFrames(60);
    EXPECT_EQ(gui().guiState, c.after) << "and stays so";
    EXPECT_EQ(Game::playerAlive, false);
    if (c.continues == 1) {
      EXPECT_EQ(Game::lives, 1);
      EXPECT_EQ(gui().respawnCountdown->animator->currentState(), game::RespawnCountdown::showPieOnlyState);
      RunUntil([&] { return Game::playerAlive; }, 120);
      EXPECT_EQ(gui().guiState, GS::game);
    }
    TearDown();
  }
}

// The tutorial of a first game opens a second in and slows the game to a stop.
TEST_F(SceneManagerGameTest, AFirstGameOpensTheTutorial) {
  StartGame(false);
  RunUntil([&] { return gui().guiState == GS::gameWithTutorialOpened; }, 120);
  EXPECT_NEAR(engine->time().sceneTime, game::TutorialManager::showDelay, 0.05);
  RunUntil([&] { return timeScale() == 0.0f; }, 200);
  EXPECT_EQ(Trace()["hud"]["tutorialPage"], 0);
}

}  // namespace
