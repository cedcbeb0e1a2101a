/*
 * Registers the app layer's components by calling each class's own Register, which supplies the
 * type name and, where there are some, its fields and validator. A component added to this layer
 * needs its call in this list, or this function leaves it out of the registry.
 */
#include "game/app/RegisterApp.h"

#include "engine/core/Registry.h"
#include "game/app/AdsManager.h"
#include "game/app/App.h"
#include "game/app/AppManager.h"
#include "game/app/AttributionInit.h"
#include "game/app/BuildSettings.h"
#include "game/app/Init.h"
#include "game/app/RewardedVideoOverlay.h"
#include "game/app/SceneManagerGame.h"
#include "game/app/SceneManagerMenu.h"
#include "game/app/ScreenFader.h"
#include "game/app/ScreenshotManager.h"
#include "game/app/ScreenshotPreviewPanel.h"
#include "game/app/SocialInit.h"

namespace game {

void RegisterApp(engine::Registry& r) {
  AppManager::Register(r);
  App::Register(r);
  Init::Register(r);
  ScreenFader::Register(r);
  SceneManagerMenu::Register(r);
  SceneManagerGame::Register(r);
  AdsManager::Register(r);
  ScreenshotManager::Register(r);
  ScreenshotPreviewPanel::Register(r);
  AttributionInit::Register(r);
  SocialInit::Register(r);
  BuildSettings::Register(r);
  RewardedVideoOverlay::Register(r);
}

}  // namespace game
