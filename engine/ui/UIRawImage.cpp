#include "engine/ui/UIRawImage.h"

#include "engine/core/Registry.h"

namespace engine {

void UIRawImage::Register(Registry& r) {
  r.Register<UIRawImage>("UIRawImage").Inherit(*r.Find("UIGraphic")).Field("uvRect", &UIRawImage::uvRect);
}

void UIRawImage::Paint(const UiPaint& paint) {
  UiQuad q;
  q.image = texture.get();
  q.rect = ScreenRect(paint.worldToScreen);
  q.uv = uvRect;
  q.color = color;
  Emit(paint, q);
}

}  // namespace engine
