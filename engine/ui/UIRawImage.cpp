#include "engine/ui/UIRawImage.h"

#include "engine/core/Registry.h"
#include "engine/render/Texture.h"

namespace engine {

void UIRawImage::Register(Registry& r) {
  r.Register<UIRawImage>("UIRawImage").Inherit(*r.Find("UIGraphic")).Field("uvRect", &UIRawImage::uvRect);
}

void UIRawImage::SetTexture(const RgbImage& frame) {
  // Reused unless someone besides this image still holds the last copy; the
  // pixels keep their room, so a capture of the same size allocates nothing.
  const long holders = texture == own_ ? 2 : 1;
  if (!own_ || own_.use_count() > holders) own_ = std::make_shared<UiImage>();
  own_->width = frame.width;
  own_->height = frame.height;
  own_->channels = 4;
  own_->pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      // The interface's rows run bottom up.
      size_t from = (static_cast<size_t>(frame.height - 1 - y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 3;
      size_t to = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
      own_->pixels[to] = frame.pixels[from];
      own_->pixels[to + 1] = frame.pixels[from + 1];
      own_->pixels[to + 2] = frame.pixels[from + 2];
      own_->pixels[to + 3] = 255;
    }
  ++own_->version;
  texture = own_;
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
