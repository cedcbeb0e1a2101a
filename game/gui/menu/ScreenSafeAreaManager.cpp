/*
 * Keeps the safe area as two corners in currentSafeArea. OnCreate fills it from the screen, and
 * the wrapper and the sprite switch read it in their OnStart, so it has to be filled in the
 * earlier phase. The simulations overwrite the same corners and notify nobody, so a reader sees
 * the change only when it reads again.
 */
#include "game/gui/menu/ScreenSafeAreaManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"

namespace game {

void ScreenSafeAreaManager::Register(engine::Registry& r) {
  r.RegisterEnum<ScreenSafeAreaSimulationMode>("ScreenSafeAreaSimulationMode",
                                               {{"none", ScreenSafeAreaSimulationMode::none},
                                                {"ipxPortrait", ScreenSafeAreaSimulationMode::ipxPortrait},
                                                {"ipxLandscape", ScreenSafeAreaSimulationMode::ipxLandscape}});
  r.RegisterEnum<NotchedSide>("NotchedSide", {{"left", NotchedSide::left}});
  r.Register<ScreenSafeAreaManager>("ScreenSafeAreaManager")
      .Field("simulationMode", &ScreenSafeAreaManager::simulationMode)
      .Operation("GetScreenSafeAreaCoords", &ScreenSafeAreaManager::GetScreenSafeAreaCoords)
      .Operation("SimulateIPhoneXPortraitSafeArea", &ScreenSafeAreaManager::SimulateIPhoneXPortraitSafeArea)
      .Operation("SimulateIPhoneXLandscapeSafeArea", &ScreenSafeAreaManager::SimulateIPhoneXLandscapeSafeArea);
}

void ScreenSafeAreaManager::OnCreate() { GetScreenSafeAreaCoords(); }

void ScreenSafeAreaManager::GetScreenSafeAreaCoords() {
  const engine::Screen* screen = engine().GetSubsystem<engine::Screen>();
  // Without a screen the corners keep their last values, which are zeros at first.
  if (!screen) return;
  const engine::PixelRect safe = screen->safeArea();
  currentSafeArea = {safe.xMin(), safe.yMin(), safe.xMax(), safe.yMax()};
}

void ScreenSafeAreaManager::SimulateIPhoneXPortraitSafeArea() {
  const engine::Screen* screen = engine().GetSubsystem<engine::Screen>();
  if (!screen) return;
  const auto w = static_cast<float>(screen->width()), h = static_cast<float>(screen->height());
  // A portrait screen of 1000 by 2000 gives (0, 50) to (1000, 1950): strips at top and bottom.
  currentSafeArea = {0, simulatedNotch, w, h - simulatedNotch};
}

void ScreenSafeAreaManager::SimulateIPhoneXLandscapeSafeArea() {
  const engine::Screen* screen = engine().GetSubsystem<engine::Screen>();
  if (!screen) return;
  const auto w = static_cast<float>(screen->width()), h = static_cast<float>(screen->height());
  // A landscape screen of 2000 by 1000 gives (50, 22) to (1950, 1000): both sides are inset, the
  // top is not.
  currentSafeArea = {simulatedNotch, simulatedLandscapeBottom, w - simulatedNotch, h};
}

}  // namespace game
