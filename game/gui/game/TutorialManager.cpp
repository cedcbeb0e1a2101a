/*
 * Decides whether the tutorial is due, opens it after a delay and undoes its effects at the end.
 * PrepareToShowTutorial reads the stored mark and starts the coroutine, which slows the game and
 * calls ShowTutorial; TutorialFinished reverses the interface state, panel, fader, engine sound
 * and time scale, then writes the mark. The other managers are reached through the scene manager's
 * handles, and each step is skipped on its own when its target is absent.
 */
#include "game/gui/game/TutorialManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/app/AppManager.h"
#include "game/app/SceneManagerGame.h"
#include "game/camera/GameFader.h"
#include "game/gui/game/GUIGame.h"
#include "game/sound/SoundManager.h"

namespace game {

void TutorialManager::Register(engine::Registry& r) {
  r.Register<TutorialManager>("TutorialManager")
      .Field("sceneManagerGame", &TutorialManager::sceneManagerGame)
      .Field("tutorialGUIPanel", &TutorialManager::tutorialGUIPanel)
      .Operation("PrepareToShowTutorial", &TutorialManager::PrepareToShowTutorial)
      .Operation("ShowTutorial", &TutorialManager::ShowTutorial)
      .Operation("TutorialFinished", &TutorialManager::TutorialFinished)
      .Operation("MarkAsShown", &TutorialManager::MarkAsShown)
      .Operation("MarkToShowNextTime", &TutorialManager::MarkToShowNextTime);
}

void TutorialManager::PrepareToShowTutorial() {
  if (!WasAlreadyShown()) StartRoutine(ShowTutorialCoroutine());
}

// A missing entry reads as 0, so a first game counts as not shown, and so does having no store at
// all. Values other than 1 also count as not shown.
bool TutorialManager::WasAlreadyShown() const {
  const engine::PreferenceStore* store = GetPreferenceStore();
  return store && store->GetInt(prefKey, 0) == 1;
}

engine::Routine TutorialManager::ShowTutorialCoroutine() {
  co_await engine::WaitForSeconds(showDelay);
  const SceneManagerGame* scene = sceneManagerGame.Get();
  // The slowdown belongs to this delayed path; ShowTutorial called as an operation opens the panel
  // without touching the time scale.
  if (AppManager* app = scene ? scene->appManager.Get() : nullptr) app->SlowdownTimescale();
  ShowTutorial();
}

// What is switched here has its counterpart in TutorialFinished; a new effect added to one needs
// its reverse in the other, or it outlasts the tutorial.
void TutorialManager::ShowTutorial() {
  const SceneManagerGame* scene = sceneManagerGame.Get();
  if (GUIGame* gui = scene ? scene->guiGame.Get() : nullptr) gui->SetState(GUIGame::GUIState::gameWithTutorialOpened);
  if (engine::Entity* panel = tutorialGUIPanel.Get()) panel->SetActive(true);
  if (GameFader* fader = scene ? scene->gameFader.Get() : nullptr) fader->LerpToSemiTransparent(false);
  if (SoundManager* sound = scene ? scene->soundManager.Get() : nullptr) {
    sound->PausePlayerPlaneEngineSoundWithFade();
    sound->Play(SoundManager::soundId::guiPop, 1);
  }
}

void TutorialManager::TutorialFinished() {
  const SceneManagerGame* scene = sceneManagerGame.Get();
  if (GUIGame* gui = scene ? scene->guiGame.Get() : nullptr) gui->SetState(GUIGame::GUIState::game);
  if (engine::Entity* panel = tutorialGUIPanel.Get()) panel->SetActive(false);
  if (GameFader* fader = scene ? scene->gameFader.Get() : nullptr) fader->LerpToTransparent();
  if (SoundManager* sound = scene ? scene->soundManager.Get() : nullptr) sound->PlayPlayerPlaneEngineSound();
  // Also ends a slowdown still under way, which would otherwise stop the game again.
  if (AppManager* app = scene ? scene->appManager.Get() : nullptr) app->SetDefaultTimescale();
  // The mark is written at the end, not on opening, so a tutorial left halfway is due again next
  // time.
  MarkAsShown();
}

void TutorialManager::MarkAsShown() {
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(prefKey, 1);
}

// Writes the same 0 that a missing entry reads as, so the next PrepareToShowTutorial behaves as in
// a first game.
void TutorialManager::MarkToShowNextTime() {
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(prefKey, 0);
}

}  // namespace game
