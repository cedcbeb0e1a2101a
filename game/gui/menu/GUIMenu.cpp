#include "game/gui/menu/GUIMenu.h"

#include "engine/core/Registry.h"

namespace game {

void GUIMenu::Register(engine::Registry& r) {
  r.RegisterEnum<GUIState>("GUIMenu.GUIState", {{"main", GUIState::main},
                                                {"stats", GUIState::stats},
                                                {"settings", GUIState::settings},
                                                {"empty", GUIState::empty}});
  r.Register<GUIMenu>("GUIMenu").Field("guiState", &GUIMenu::guiState);
}

void GUIMenu::OnStart() { SetState(guiState); }

void GUIMenu::SetState(GUIState gs) { guiState = gs; }

// The side menu, the room made for it and the sound switches are widgets of
// the menu interface, which is not built yet: nothing to show or hide.
void GUIMenu::SetSideMenuState(bool /*newState*/) {}
void GUIMenu::SetPlaceForSideMenuState(bool /*empty*/) {}
void GUIMenu::SetSoundButtonsState(bool /*hideAll*/) {}

}  // namespace game
