/*
 * Chooses once, at start, which notch outline shows, from the manager's simulationMode; a mode
 * changed later has no effect here. With no manager set, the entities stay as the scene has them.
 */
#include "game/gui/menu/ScreenSafeAreaOverlay.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "game/gui/menu/MenuWidgets.h"
#include "game/gui/menu/ScreenSafeAreaManager.h"

namespace game {

void ScreenSafeAreaOverlay::Register(engine::Registry& r) {
  r.Register<ScreenSafeAreaOverlay>("ScreenSafeAreaOverlay")
      .Field("screenSafeAreaManager", &ScreenSafeAreaOverlay::screenSafeAreaManager)
      .Field("ipxOverlayPortrait", &ScreenSafeAreaOverlay::ipxOverlayPortrait)
      .Field("ipxOverlayLandscape", &ScreenSafeAreaOverlay::ipxOverlayLandscape);
}

void ScreenSafeAreaOverlay::OnStart() {
  const ScreenSafeAreaManager* m = screenSafeAreaManager.Get();
  if (!m) return;
  switch (m->simulationMode) {
    case ScreenSafeAreaSimulationMode::none: entity().SetActive(false); break;
    case ScreenSafeAreaSimulationMode::ipxPortrait:
      // Both outlines are set in either case, so the result does not depend on which of them the
      // scene had switched on.
      SetShown(ipxOverlayPortrait, true);
      SetShown(ipxOverlayLandscape, false);
      break;
    case ScreenSafeAreaSimulationMode::ipxLandscape:
      SetShown(ipxOverlayPortrait, false);
      SetShown(ipxOverlayLandscape, true);
      break;
  }
}

}  // namespace game
