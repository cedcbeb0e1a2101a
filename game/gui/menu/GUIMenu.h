// The menu scene's interface state machine: the main screen, the statistics
// and settings panels, and the empty state of the fade-out to a new game. For
// now it keeps the state and applies it before the first frame; the panels,
// buttons and animations of each state come with the menu interface.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class GUIMenu : public engine::Component {
 public:
  enum class GUIState { main = 0, stats = 1, settings = 2, empty = 3 };

  GUIState guiState = GUIState::main;  // the designer's value is applied before the first frame

  static void Register(engine::Registry& r);

  void OnStart() override;

  void SetState(GUIState gs);
  void SetSideMenuState(bool newState);
  void SetPlaceForSideMenuState(bool empty);
  void SetSoundButtonsState(bool hideAll);
};

}  // namespace game
