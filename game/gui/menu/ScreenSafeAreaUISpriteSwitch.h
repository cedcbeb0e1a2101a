// Swaps an interface image for its variant made for a notch on the given side,
// once, before its first frame, when the screen's safe area leaves room there.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/gui/menu/ScreenSafeAreaManager.h"

namespace engine {
class Registry;
class UIImage;
struct UISprite;
}  // namespace engine

namespace game {

class ScreenSafeAreaUISpriteSwitch : public engine::Component {
 public:
  engine::Handle<ScreenSafeAreaManager> screenSafeAreaManager;
  engine::Handle<engine::UIImage> image;
  engine::AssetRef<engine::UISprite> notchedSprite;
  NotchedSide notchedSide = NotchedSide::left;

  static void Register(engine::Registry& r);

  void OnStart() override;
};

}  // namespace game
