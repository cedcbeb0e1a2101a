// A sprite or a solid colour filling its rectangle, optionally only partly:
// a bar that fills horizontally or vertically, or a pie that fills around the
// centre (countdowns). Scene fields: "sprite", "imageType" (Simple or Filled),
// "fillMethod", "fillOrigin", "fillClockwise", "fillAmount", "preserveAspect".
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Assets.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UISprite.h"

namespace engine {

enum class UIImageType { Simple, Filled };
enum class UIFillMethod { Horizontal, Vertical, Radial360 };

class UIImage : public UIGraphic {
 public:
  static void Register(Registry& r);

  AssetRef<UISprite> sprite;  // none: a solid colour
  UIImageType type = UIImageType::Simple;
  UIFillMethod fillMethod = UIFillMethod::Radial360;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;        // 0..1, clamped when drawn
  bool preserveAspect = false; // keeps the sprite's proportions inside the rectangle

  void Paint(const UiPaint& paint) override;

 private:
  // A pie drawn as rows of quads; rebuilt when the amount or the size in pixels changes.
  struct Span {
    float v0, v1, u0, u1;  // in 0..1 of the rectangle
  };
  void BuildRadial(int rows);
  std::vector<Span> radial_;
  float radialAmount_ = -1;
  int radialRows_ = 0;
  int radialOrigin_ = -1;
  bool radialClockwise_ = true;
};

}  // namespace engine
