/*
 * Gathers the registration of the menu's component types behind one call, so that a registry
 * learns them in one place. What a type exposes is written in its own Register.
 */
#include "game/gui/menu/RegisterMenu.h"

#include "engine/core/Registry.h"
#include "game/gui/menu/CreditDialogPanel.h"
#include "game/gui/menu/GUIMenu.h"
#include "game/gui/menu/PlaneCarouselKeys.h"
#include "game/gui/menu/PurchaseConfirmationPanel.h"
#include "game/gui/menu/ScreenSafeAreaManager.h"
#include "game/gui/menu/ScreenSafeAreaOverlay.h"
#include "game/gui/menu/ScreenSafeAreaUISpriteSwitch.h"
#include "game/gui/menu/ScreenSafeAreaWrapper.h"
#include "game/gui/menu/SelectPlanePanel.h"
#include "game/gui/menu/SettingsPanel.h"
#include "game/gui/menu/SideMenuPanel.h"
#include "game/gui/menu/StatsPanel.h"

namespace game {

// A new menu component needs its own line here to be registered with the others, and its header
// included above.
void RegisterMenu(engine::Registry& r) {
  GUIMenu::Register(r);
  SideMenuPanel::Register(r);
  CreditDialogPanel::Register(r);
  SelectPlanePanel::Register(r);
  PurchaseConfirmationPanel::Register(r);
  SettingsPanel::Register(r);
  StatsPanel::Register(r);
  ScreenSafeAreaManager::Register(r);
  ScreenSafeAreaOverlay::Register(r);
  ScreenSafeAreaUISpriteSwitch::Register(r);
  ScreenSafeAreaWrapper::Register(r);
  PlaneCarouselKeys::Register(r);
}

}  // namespace game
