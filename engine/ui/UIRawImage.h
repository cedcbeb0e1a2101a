// Shows a texture made at run time (the screenshot preview) over its rectangle.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/UiDrawList.h"
#include "engine/ui/UIGraphic.h"

namespace engine {

struct RgbImage;

class UIRawImage : public UIGraphic {
 public:
  static void Register(Registry& r);

  std::shared_ptr<const UiImage> texture;  // set by code; none draws the colour alone
  glm::vec4 uvRect{0, 0, 1, 1};            // u0, v0, u1, v1 of the texture shown

  // Shows a copy of a read-back frame (rows top down, RGB) as this image's own texture.
  void SetTexture(const RgbImage& frame);

  void Paint(const UiPaint& paint) override;

 private:
  std::shared_ptr<UiImage> own_;  // the copy SetTexture made; reused by the next one
};

}  // namespace engine
