/*
 * Receives the menu's button operations and the keyboard and pad presses, and turns them into
 * state changes on GUIMenu, sounds and screen fades. The menu's guiState decides what the back and
 * start keys do: back leaves a sub-screen or exits the application, start begins a new game from
 * the main screen only. Starting a game ends in a fade-out that carries the scene to load, and the
 * fader reaches the application manager through this component's appManager handle.
 */
#include "game/app/SceneManagerMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "game/app/AppManager.h"
#include "game/app/ScreenFader.h"
#include "game/app/SoundSwitches.h"
#include "game/camera/ImgFxPostprocess.h"
#include "game/gui/menu/CreditDialogPanel.h"
#include "game/gui/menu/GUIMenu.h"
#include "game/gui/menu/SelectPlanePanel.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"
#include "game/world/MaterialManager.h"

namespace game {

void SceneManagerMenu::Register(engine::Registry& r) {
  r.Register<SceneManagerMenu>("SceneManagerMenu")
      .Field("guiMenu", &SceneManagerMenu::guiMenu)
      .Field("screenFader", &SceneManagerMenu::screenFader)
      .Field("soundManager", &SceneManagerMenu::soundManager)
      .Field("imgFxPostprocess", &SceneManagerMenu::imgFxPostprocess)
      .Field("appManager", &SceneManagerMenu::appManager)
      .Operation("NewGame", &SceneManagerMenu::NewGame)
      .Operation("CreditManagement", &SceneManagerMenu::CreditManagement)
      .Operation("SideMenuTrigger", &SceneManagerMenu::SideMenuTrigger)
      .Operation("Stats", &SceneManagerMenu::Stats)
      .Operation("Settings", &SceneManagerMenu::Settings)
      .Operation("EnableSound", &SceneManagerMenu::EnableSound)
      .Operation("DisableSound", &SceneManagerMenu::DisableSound)
      .Operation("DisableMusic", &SceneManagerMenu::DisableMusic)
      .Operation("Back", &SceneManagerMenu::Back)
      .Operation("HardwareBackButtonPressed", &SceneManagerMenu::HardwareBackButtonPressed)
      .Operation("HardwareStartButtonPressed", &SceneManagerMenu::HardwareStartButtonPressed)
      .Validate([](SceneManagerMenu& m) { return AppManager::CheckSingle(m.engine()); });
}

void SceneManagerMenu::OnCreate() { ReferencePersistentAppManager(); }

void SceneManagerMenu::ReferencePersistentAppManager() {
  // A handle set in the scene is kept, and the search runs only for an empty one. ScreenFader
  // reads this handle when its fade-out ends, so it has to be filled before a new game is started.
  if (!appManager) appManager = AppManager::Find(engine());
}

void SceneManagerMenu::OnStart() {
  const AppManager* app = appManager.Get();
  if (MaterialManager* m = app ? app->materialManager.Get() : nullptr) m->FlattenWorldShaders();
  // Without the logo and the hold, this call has the same arguments as a flash. It counts as the
  // scene's opening only because it comes in the first frame, before the fader marks itself
  // opened; made later, it would fall under the flash limit.
  if (ScreenFader* f = screenFader.Get()) f->FadeScreenIn(ScreenFader::black, false, false);
  if (SoundManager* s = soundManager.Get()) {
    s->SetAmbienceTrack(SoundAmbience::ambienceId::menu);
    s->PlayAmbience();
  }
}

void SceneManagerMenu::OnUpdate() {
  const engine::Input* input = engine().GetSubsystem<engine::Input>();
  if (!input) return;
  // Both in one frame: the back key first. A pad's first two buttons are the start and back keys.
  if (input->GetKeyDown(engine::Key::Escape) || input->GetPadButtonDown(padBackButton)) HardwareBackButtonPressed();
  // With both keys down on the settings screen, back first returns to the main state, and start
  // then finds that state and begins a new game.
  if (input->GetKeyDown(engine::Key::Return) || input->GetPadButtonDown(padStartButton)) HardwareStartButtonPressed();
}

void SceneManagerMenu::PlayClick() {
  if (SoundManager* s = soundManager.Get()) s->Play(SoundManager::soundId::guiClick, 1.0f);
}

void SceneManagerMenu::NewGame() {
  PlayClick();
  if (SoundManager* s = soundManager.Get()) s->PauseAmbience();
  // The empty state also shuts off the keys for the length of the fade: back does nothing in it
  // and start needs the main state, so a second press can neither exit nor start again.
  if (GUIMenu* g = guiMenu.Get()) g->SetState(GUIMenu::GUIState::empty);
  if (ScreenFader* f = screenFader.Get())
    f->FadeScreenOut(ScreenFader::transitionLightBlue, true, ScreenFader::CallbackSceneLoad::loadGame);
}

void SceneManagerMenu::CreditManagement() {
  PlayClick();
  if (const GUIMenu* g = guiMenu.Get())
    if (CreditDialogPanel* d = g->panels.creditDialog.Get()) d->Show();
}

void SceneManagerMenu::SideMenuTrigger() {
  PlayClick();
  if (GUIMenu* g = guiMenu.Get()) {
    g->SetSideMenuState(true);
    g->SetPlaceForSideMenuState(true);
  }
}

void SceneManagerMenu::Stats() {
  PlayClick();
  if (GUIMenu* g = guiMenu.Get()) g->SetState(GUIMenu::GUIState::stats);
}

void SceneManagerMenu::Settings() {
  PlayClick();
  if (GUIMenu* g = guiMenu.Get()) g->SetState(GUIMenu::GUIState::settings);
}

void SceneManagerMenu::EnableSound() {
  SoundSwitches::EnableSound(soundManager.Get());
  // As in the game scene, the argument is false whichever of the three sound buttons was pressed.
  if (GUIMenu* g = guiMenu.Get()) g->SetSoundButtonsState(false);
}

void SceneManagerMenu::DisableMusic() {
  SoundSwitches::DisableMusic(soundManager.Get());
  if (GUIMenu* g = guiMenu.Get()) g->SetSoundButtonsState(false);
}

void SceneManagerMenu::DisableSound() {
  SoundSwitches::DisableSound(engine(), soundManager.Get());
  if (GUIMenu* g = guiMenu.Get()) g->SetSoundButtonsState(false);
}

void SceneManagerMenu::Back() {
  PlayClick();
  GUIMenu* g = guiMenu.Get();
  // Only the settings and stats screens have somewhere to go back to. From another state the press
  // clicks and leaves the state and the plane alone.
  if (!g || (g->guiState != GUIMenu::GUIState::settings && g->guiState != GUIMenu::GUIState::stats)) return;
  g->SetState(GUIMenu::GUIState::main);
  if (SelectPlanePanel* p = g->selectPlanePanel()) p->PseudoLandWithSelectedModelFromAbove();
}

// Leaves the application only from the main screen. From a sub-screen the key goes one step back,
// so getting out of the settings takes two presses: one to the main screen, one to exit.
void SceneManagerMenu::HardwareBackButtonPressed() {
  const GUIMenu* g = guiMenu.Get();
  if (!g) return;
  switch (g->guiState) {
    case GUIMenu::GUIState::stats:
    case GUIMenu::GUIState::settings: Back(); break;
    case GUIMenu::GUIState::main:
      if (AppManager* a = appManager.Get()) a->Exit();
      break;
    case GUIMenu::GUIState::empty: break;
  }
}

void SceneManagerMenu::HardwareStartButtonPressed() {
  const GUIMenu* g = guiMenu.Get();
  // Start is ignored on the sub-screens and during the fade to the game.
  if (!g || g->guiState != GUIMenu::GUIState::main) return;
  PlayClick();
  NewGame();
}

}  // namespace game
