#include "game/app/RegisterApp.h"

#include "engine/core/Registry.h"
#include "game/app/App.h"
#include "game/app/AppManager.h"
#include "game/app/Init.h"
#include "game/app/SceneManagerMenu.h"
#include "game/app/ScreenFader.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/menu/GUIMenu.h"

namespace game {

void RegisterApp(engine::Registry& r) {
  AppManager::Register(r);
  App::Register(r);
  Init::Register(r);
  ScreenFader::Register(r);
  SceneManagerMenu::Register(r);
  GUIGame::Register(r);
  GUIMenu::Register(r);
}

}  // namespace game
