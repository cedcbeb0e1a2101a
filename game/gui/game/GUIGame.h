// The game scene's overlay interface state machine. For now only its shared
// state is here: the interface states and the flag the player input reads
// while a pointer is held on the pause button.
#pragma once

#include "engine/core/Component.h"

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

  // True while a pointer is held down on the pause button's area during play.
  static inline bool pointerDownOnPauseButtonArea = false;
};

}  // namespace game
