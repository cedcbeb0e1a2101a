// The panel that shows the last capture with its share and back buttons. It
// remembers the interface state it was opened from, to go back to it; leaving
// it hides the panel, since the interface's layouts do not.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "game/gui/game/GUIGame.h"

namespace engine {
class Registry;
}

namespace game {

// The panel's buttons; each entity carries a UIButton.
struct ScreenshotPreviewPanelButtonReferences {
  engine::Handle<engine::Entity> share;
  engine::Handle<engine::Entity> back;
};

class SceneManagerGame;

class ScreenshotPreviewPanel : public engine::Component {
 public:
  engine::Handle<SceneManagerGame> sceneManagerGame;
  ScreenshotPreviewPanelButtonReferences buttons;
  GUIGame::GUIState guiStateOrigin = GUIGame::GUIState::empty;  // the state to return to

  static void Register(engine::Registry& r);

  void Initialize(GUIGame::GUIState guiStateCalling);
  void Share();
  void Back();
};

}  // namespace game
