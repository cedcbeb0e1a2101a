#include "game/gui/game/GUIGame.h"

#include "engine/core/Registry.h"

namespace game {

void GUIGame::Register(engine::Registry& r) {
  r.RegisterEnum<GUIState>("GUIGame.GUIState", {{"empty", GUIState::empty},
                                                {"preGame", GUIState::preGame},
                                                {"game", GUIState::game},
                                                {"gameWithTutorialOpened", GUIState::gameWithTutorialOpened},
                                                {"pause", GUIState::pause},
                                                {"waitingForRespawn", GUIState::waitingForRespawn},
                                                {"gameover", GUIState::gameover},
                                                {"dialogGotoMenu", GUIState::dialogGotoMenu},
                                                {"screenshotPreview", GUIState::screenshotPreview}});
  r.Register<GUIGame>("GUIGame").Field("guiState", &GUIGame::guiState);
}

void GUIGame::OnCreate() { SetState(guiState); }

void GUIGame::SetState(GUIState gs) {
  statesSet.push_back(gs);
  guiState = gs;
}

// The buttons, texts and animations these switch belong to the in-game
// interface, which is not built yet.
void GUIGame::SetSoundButtonsState(bool /*hideAll*/) {}
void GUIGame::LeaveLayoutGameOver() {}
void GUIGame::LeaveLayoutDialogGotoMenu() {}

}  // namespace game
