// Shows a texture made at run time (the screenshot preview) over its rectangle.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/UiDrawList.h"
#include "engine/ui/UIGraphic.h"

namespace engine {

class UIRawImage : public UIGraphic {
 public:
  static void Register(Registry& r);

  std::shared_ptr<const UiImage> texture;  // set by code; none draws the colour alone
  glm::vec4 uvRect{0, 0, 1, 1};            // u0, v0, u1, v1 of the texture shown

  void Paint(const UiPaint& paint) override;
};

}  // namespace engine
