// The game scene's overlay interface state machine. For now it keeps the
// state (applied at creation, each change recorded) and the flag the player
// input reads while a pointer is held on the pause button; the layouts of the
// states come with the in-game interface.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class GUIGame : public engine::Component {
 public:
  enum class GUIState {
    empty = 0,
    preGame = 1,
    game = 2,
    gameWithTutorialOpened = 3,
    pause = 4,
    waitingForRespawn = 5,
    gameover = 6,
    dialogGotoMenu = 7,
    screenshotPreview = 8
  };

  GUIState guiState = GUIState::empty;  // the designer's value is applied at creation
  // True while a pointer is held down on the pause button's area during play.
  static inline bool pointerDownOnPauseButtonArea = false;
  std::vector<GUIState> statesSet;  // every SetState in order, the one at creation first

  static void Register(engine::Registry& r);

  void OnCreate() override;

  void SetState(GUIState gs);
  void SetSoundButtonsState(bool hideAll);
  void LeaveLayoutGameOver();
  void LeaveLayoutDialogGotoMenu();
};

}  // namespace game
