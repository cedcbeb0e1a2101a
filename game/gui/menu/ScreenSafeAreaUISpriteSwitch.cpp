/*
 * Tests the manager's left inset once, at start, and replaces the image's sprite; the former
 * sprite is not kept, so there is no switching back.
 */
#include "game/gui/menu/ScreenSafeAreaUISpriteSwitch.h"

#include "engine/core/Registry.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISprite.h"

namespace game {

void ScreenSafeAreaUISpriteSwitch::Register(engine::Registry& r) {
  r.Register<ScreenSafeAreaUISpriteSwitch>("ScreenSafeAreaUISpriteSwitch")
      .Field("screenSafeAreaManager", &ScreenSafeAreaUISpriteSwitch::screenSafeAreaManager)
      .Field("image", &ScreenSafeAreaUISpriteSwitch::image)
      .Field("notchedSprite", &ScreenSafeAreaUISpriteSwitch::notchedSprite)
      .Field("notchedSide", &ScreenSafeAreaUISpriteSwitch::notchedSide);
}

void ScreenSafeAreaUISpriteSwitch::OnStart() {
  const ScreenSafeAreaManager* m = screenSafeAreaManager.Get();
  engine::UIImage* img = image.Get();
  if (!m || !img) return;
  // An xMin of 44 swaps the sprite and 0 leaves it; a strip on the right alone changes only xMax.
  if (notchedSide == NotchedSide::left && m->currentSafeArea.xMin > 0) img->sprite = notchedSprite;
}

}  // namespace game
