#include "game/app/SceneManagerGame.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "game/app/AppManager.h"
#include "game/app/ScreenFader.h"
#include "game/app/ScreenshotManager.h"
#include "game/camera/GameFader.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/game/TutorialManager.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

void SceneManagerGame::Register(engine::Registry& r) {
  r.Register<SceneManagerGame>("SceneManagerGame")
      .Field("mainCamera", &SceneManagerGame::mainCamera)
      .Field("guiGame", &SceneManagerGame::guiGame)
      .Field("screenFader", &SceneManagerGame::screenFader)
      .Field("gameFader", &SceneManagerGame::gameFader)
      .Field("soundManager", &SceneManagerGame::soundManager)
      .Field("gameManager", &SceneManagerGame::gameManager)
      .Field("screenshotManager", &SceneManagerGame::screenshotManager)
      .Field("tutorialManager", &SceneManagerGame::tutorialManager);
}

void SceneManagerGame::OnCreate() { appManager = AppManager::Find(engine()); }

}  // namespace game
