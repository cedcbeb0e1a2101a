// The notch outline drawn over the screen while a simulated notched phone is
// chosen on the safe-area manager: a design aid, switched off otherwise.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class ScreenSafeAreaManager;

class ScreenSafeAreaOverlay : public engine::Component {
 public:
  engine::Handle<ScreenSafeAreaManager> screenSafeAreaManager;
  engine::Handle<engine::Entity> ipxOverlayPortrait;
  engine::Handle<engine::Entity> ipxOverlayLandscape;

  static void Register(engine::Registry& r);

  void OnStart() override;
};

}  // namespace game
