/*
 * Turns button operations, key presses, a lost focus and the outcome of an ad into calls on the
 * scene's managers. GUIGame's guiState links the handlers: some set it, others branch on it, and
 * it decides what the back and start keys do next. Pause and unpause are counterparts over the
 * time scale, the measured play time, the HUD, the sounds and the game fader. Leaving the scene
 * goes through ScreenFader, whose fade-out carries the scene to load. Handles are tested before
 * they are dereferenced, so an empty one skips its step or ends the handler early.
 */
#include "game/app/SceneManagerGame.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/app/AdsManager.h"
#include "game/app/AppManager.h"
#include "game/app/Debug.h"
#include "game/app/ScreenFader.h"
#include "game/app/SoundSwitches.h"
#include "game/app/ScreenshotManager.h"
#include "game/camera/GameFader.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/game/HUD.h"
#include "game/gui/game/LevelProgressIndicator.h"
#include "game/gui/game/RespawnCountdown.h"
#include "game/gui/game/TutorialManager.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"
#include "game/world/MaterialManager.h"

namespace game {

using GS = GUIGame::GUIState;

void SceneManagerGame::Register(engine::Registry& r) {
  r.Register<SceneManagerGame>("SceneManagerGame")
      .Field("mainCamera", &SceneManagerGame::mainCamera)
      .Field("guiGame", &SceneManagerGame::guiGame)
      .Field("screenFader", &SceneManagerGame::screenFader)
      .Field("gameFader", &SceneManagerGame::gameFader)
      .Field("soundManager", &SceneManagerGame::soundManager)
      .Field("gameManager", &SceneManagerGame::gameManager)
      .Field("screenshotManager", &SceneManagerGame::screenshotManager)
      .Field("tutorialManager", &SceneManagerGame::tutorialManager)
      .Operation("PauseGameWithScreenshot", &SceneManagerGame::PauseGameWithScreenshot)
      .Operation("PauseGame", &SceneManagerGame::PauseGame)
      .Operation("UnpauseGame", &SceneManagerGame::UnpauseGame)
      .Operation("ContinueGame", &SceneManagerGame::ContinueGame)
      .Operation("Retry", &SceneManagerGame::Retry)
      .Operation("MainMenu", &SceneManagerGame::MainMenu)
      .Operation("Yes", &SceneManagerGame::Yes)
      .Operation("No", &SceneManagerGame::No)
      .Operation("EnableSound", &SceneManagerGame::EnableSound)
      .Operation("DisableSound", &SceneManagerGame::DisableSound)
      .Operation("DisableMusic", &SceneManagerGame::DisableMusic)
      .Operation("PreviewScreenshot", &SceneManagerGame::PreviewScreenshot)
      .Operation("AdSuccessfullyFinished", &SceneManagerGame::AdSuccessfullyFinished)
      .Operation("AdFailed", &SceneManagerGame::AdFailed)
      .Operation("GameOverWithScreenshot", &SceneManagerGame::GameOverWithScreenshot)
      .Operation("GameOver", &SceneManagerGame::GameOver)
      .Operation("WaitingForRespawn", &SceneManagerGame::WaitingForRespawn)
      .Operation("HardwareBackButtonPressed", &SceneManagerGame::HardwareBackButtonPressed)
      .Operation("HardwareStartButtonPressed", &SceneManagerGame::HardwareStartButtonPressed);
}

void SceneManagerGame::OnCreate() {
  appManager = AppManager::Find(engine());
  // Done at creation, so the new-game values are in place before OnStart calls GameBegin.
  Game::InitNewGameValues();
}

void SceneManagerGame::OnStart() {
  AppManager* app = appManager.Get();
  if (MaterialManager* m = app ? app->materialManager.Get() : nullptr) m->LerpToCurve();
  if (app) app->SetDefaultTimescale();
  GameManager* gm = gameManager.Get();
  if (gm) gm->GameBegin(true);
  if (SoundManager* s = soundManager.Get()) {
    s->SetAmbienceTrack(SoundAmbience::ambienceId::game);
    s->PlayAmbience();
  }
  // The logo and the extended hold each keep the fader from taking this for a flash, so the flash
  // limit and the reduce-flashing setting do not apply to it.
  if (ScreenFader* f = screenFader.Get()) f->FadeScreenIn(ScreenFader::transitionLightBlue, true, true);
  // Hidden until the player input gives control and slides it in.
  if (HUD* h = Hud()) {
    h->HideImmediate();
    if (LevelProgressIndicator* p = h->levelProgressIndicator.Get()) p->Hide();
  }
  if (TutorialManager* t = tutorialManager.Get()) t->PrepareToShowTutorial();
}

void SceneManagerGame::OnUpdate() {
  const engine::Input* input = engine().GetSubsystem<engine::Input>();
  if (!input) return;
  // Both in one frame: the back key first, then the start key in the state it left.
  // Not a pad's buttons, as in the menu: in play every one of them boosts.
  if (input->GetKeyDown(engine::Key::Escape)) HardwareBackButtonPressed();
  // The state is read afresh in each handler. With both keys down during play, the first call
  // pauses and this one finds the pause state and unpauses.
  if (input->GetKeyDown(engine::Key::Return)) HardwareStartButtonPressed();
}

void SceneManagerGame::OnApplicationFocus(bool focused) {
  const GUIGame* g = guiGame.Get();
  // Only running play is paused. In another state a lost focus changes nothing, so the pause
  // screen cannot replace a game-over screen or a dialog. Regaining the focus does not unpause;
  // the player has to do that.
  if (!focused && g && g->guiState == GS::game) PauseGame();
}

void SceneManagerGame::PlayClick() {
  if (SoundManager* s = soundManager.Get()) s->Play(SoundManager::soundId::guiClick, 1.0f);
}

// The HUD is reached through the game manager, so the result is null when either handle is empty
// and callers must test it.
HUD* SceneManagerGame::Hud() const {
  const GameManager* gm = gameManager.Get();
  return gm ? gm->hud.Get() : nullptr;
}

// When there is a screenshot manager, nothing is paused in this method itself: it only asks for a
// preview, tagged with the Pause callback.
void SceneManagerGame::PauseGameWithScreenshot() {
  // Without a screenshot manager there is no capture, but the game still pauses.
  if (ScreenshotManager* shots = screenshotManager.Get())
    shots->CreateScreenshotPreview(ScreenshotCallback::Pause);
  else
    PauseGame();
}

// Does not look at guiState itself. The key and focus handlers call it only from the game state; a
// new caller should check the same.
void SceneManagerGame::PauseGame() {
  PlayClick();
  if (AppManager* app = appManager.Get()) app->FreezeTimescale();
  // Real time is used on both ends of the measurement, here and in UnpauseGame, so it does not
  // depend on the time scale that was just frozen. Ending it here keeps the pause out of the play
  // time.
  Game::StatsGameplayTimeEndMeasuring(engine().time().realTime);
  if (GUIGame* g = guiGame.Get()) g->SetState(GS::pause);
  if (HUD* h = Hud()) h->SlideOut();
  if (SoundManager* s = soundManager.Get()) {
    s->PausePlayerPlaneEngineSound();
    s->PauseAllAIPlanesEngineSounds();
    s->PauseWorldSoundSubmix();
    s->PauseAmbience();
  }
  // Reset does nothing once a fade-out that loads a scene has begun, so pausing cannot cancel a
  // scene change.
  if (ScreenFader* f = screenFader.Get()) f->Reset();  // cuts a flash under way
  if (GameFader* f = gameFader.Get()) f->LerpToSemiTransparent(true);
}

// Takes back each step of PauseGame, but at once where the pause was gradual: the HUD appears
// without sliding and the game fader jumps to transparent. A step added to one of the two methods
// usually needs its counterpart in the other.
void SceneManagerGame::UnpauseGame() {
  PlayClick();
  if (AppManager* app = appManager.Get()) app->SetDefaultTimescale();
  Game::StatsGameplayTimeStartMeasuring(engine().time().realTime);
  if (GUIGame* g = guiGame.Get()) g->SetState(GS::game);
  if (HUD* h = Hud()) h->ShowImmediate();
  if (SoundManager* s = soundManager.Get()) {
    s->PlayPlayerPlaneEngineSound();
    s->PlayAllAIPlanesEngineSounds();
    s->PlayWorldSoundSubmix();
    s->PlayAmbience();
  }
  if (GameFader* f = gameFader.Get()) f->SetTransparent();
}

void SceneManagerGame::ContinueGame() {
  PlayClick();
  AppManager* app = appManager.Get();
  AdsManager* ads = app ? app->adsManager.Get() : nullptr;
  // Tested before the layout is left: if no ad is ready, the game-over screen stays as it was and
  // the press only clicks.
  if (!ads || !ads->IsReady()) return;
  if (GUIGame* g = guiGame.Get()) g->LeaveLayoutGameOver();
  ads->ShowAd();
}

// The game scene is loaded anew rather than reset in place. The load happens only when the
// fade-out has fully covered the screen, so the ambience has time to fade as well.
void SceneManagerGame::Retry() {
  PlayClick();
  if (GUIGame* g = guiGame.Get()) g->LeaveLayoutGameOver();
  if (ScreenFader* f = screenFader.Get())
    f->FadeScreenOut(ScreenFader::transitionLightBlue, true, ScreenFader::CallbackSceneLoad::loadGame);
  if (SoundManager* s = soundManager.Get()) s->PauseAmbienceWithFade();
}

// From the pause it asks first, through the dialog that Yes and No answer. After a game over there
// is no running game to lose, so it fades to the menu directly. In other states the press only
// clicks.
void SceneManagerGame::MainMenu() {
  PlayClick();
  GUIGame* g = guiGame.Get();
  if (!g) return;
  if (g->guiState == GS::pause) {
    g->SetState(GS::dialogGotoMenu);
  } else if (g->guiState == GS::gameover) {
    g->LeaveLayoutGameOver();
    if (ScreenFader* f = screenFader.Get())
      f->FadeScreenOut(ScreenFader::black, false, ScreenFader::CallbackSceneLoad::loadMenu);
    if (SoundManager* s = soundManager.Get()) s->PauseAmbienceWithFade();
  }
}

void SceneManagerGame::Yes() {
  PlayClick();
  GUIGame* g = guiGame.Get();
  // Answers count only while the dialog is up, so a late or repeated press in another state starts
  // no fade to the menu.
  if (!g || g->guiState != GS::dialogGotoMenu) return;
  g->LeaveLayoutDialogGotoMenu();
  // The time stays frozen through the fade (it runs on real time); the menu's load restores it.
  if (ScreenFader* f = screenFader.Get())
    f->FadeScreenOut(ScreenFader::black, false, ScreenFader::CallbackSceneLoad::loadMenu);
  if (SoundManager* s = soundManager.Get()) s->PauseAmbienceWithFade();
}

// Returns to the pause state alone. The time scale, sounds and HUD are still as PauseGame left
// them, so nothing else has to be redone.
void SceneManagerGame::No() {
  PlayClick();
  GUIGame* g = guiGame.Get();
  if (g && g->guiState == GS::dialogGotoMenu) g->SetState(GS::pause);
}

void SceneManagerGame::EnableSound() {
  SoundSwitches::EnableSound(soundManager.Get());
  // All three sound handlers pass the same false, so the argument does not say which setting was
  // chosen.
  if (GUIGame* g = guiGame.Get()) g->SetSoundButtonsState(false);
}

void SceneManagerGame::DisableMusic() {
  SoundSwitches::DisableMusic(soundManager.Get());
  if (GUIGame* g = guiGame.Get()) g->SetSoundButtonsState(false);
}

void SceneManagerGame::DisableSound() {
  SoundSwitches::DisableSound(engine(), soundManager.Get());
  if (GUIGame* g = guiGame.Get()) g->SetSoundButtonsState(false);
}

void SceneManagerGame::PreviewScreenshot() {
  PlayClick();
  GUIGame* g = guiGame.Get();
  // Pressing again while the preview is open clicks but does not enter the state a second time.
  if (g && g->guiState != GS::screenshotPreview) g->SetState(GS::screenshotPreview);
}

// Counts the ad and the continue, then sets the values for continuing, and only after that starts
// the countdown, the delayed game start and the HUD update. Keep the value changes first, so that
// what follows works with the continued game's numbers. The state changes last.
void SceneManagerGame::AdSuccessfullyFinished() {
  Game::StatsAddAdWatched();
  Game::IncrementContinues();
  Game::InitGameContinueValues();
  GUIGame* g = guiGame.Get();
  if (RespawnCountdown* c = g ? g->respawnCountdown.Get() : nullptr) c->BeginCountdownAnimationForContinue();
  if (GameManager* gm = gameManager.Get()) gm->DelayedGameBegin();
  if (HUD* h = Hud()) h->UpdateHUD();
  WaitingForRespawn();
}

void SceneManagerGame::AdFailed() {
  Debug::LogError("SceneManagerGame().AdFailed()");
  // ContinueGame left the game-over layout before it showed the ad. Setting the state again brings
  // the player back to that screen, where retry and the menu can still be chosen.
  if (GUIGame* g = guiGame.Get()) g->SetState(GS::gameover);
}

// Works like PauseGameWithScreenshot: with a screenshot manager the state is not changed here, and
// the request carries the GameOver callback.
void SceneManagerGame::GameOverWithScreenshot() {
  // Without a screenshot manager there is no capture, but the game is still over.
  if (ScreenshotManager* shots = screenshotManager.Get())
    shots->CreateScreenshotPreview(ScreenshotCallback::GameOver);
  else
    GameOver();
}

void SceneManagerGame::GameOver() {
  if (GUIGame* g = guiGame.Get()) g->SetState(GS::gameover);
}

void SceneManagerGame::WaitingForRespawn() {
  if (GUIGame* g = guiGame.Get()) g->SetState(GS::waitingForRespawn);
}

// Back and start agree in play and in pause, where they toggle between the two, and differ after a
// game over: back goes to the menu, start retries. The dialog, the screenshot preview and the wait
// for a respawn ignore both keys.
void SceneManagerGame::HardwareBackButtonPressed() {
  const GUIGame* g = guiGame.Get();
  if (!g) return;
  switch (g->guiState) {
    case GS::game: PauseGame(); break;
    case GS::pause: UnpauseGame(); break;
    case GS::gameover: MainMenu(); break;
    default: break;
  }
}

void SceneManagerGame::HardwareStartButtonPressed() {
  const GUIGame* g = guiGame.Get();
  if (!g) return;
  switch (g->guiState) {
    case GS::game: PauseGame(); break;
    case GS::pause: UnpauseGame(); break;
    case GS::gameover: Retry(); break;
    default: break;
  }
}

}  // namespace game
