/*
 * Draws an image as one quad, a cut quad or a set of strips forming a pie, all handed to Emit.
 * Paint first settles the rectangle, then picks the form. The pie's strips are kept in shares of
 * the rectangle, so they can be reused while the image moves, and are rebuilt only when their
 * inputs differ from the remembered ones.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/render/UiDrawList.h"

namespace engine {

void UIImage::Register(Registry& r) {
  r.RegisterEnum<UIImageType>("UIImageType", {{"Simple", UIImageType::Simple}, {"Filled", UIImageType::Filled}});
  r.RegisterEnum<UIFillMethod>("UIFillMethod", {{"Horizontal", UIFillMethod::Horizontal},
                                                {"Vertical", UIFillMethod::Vertical},
                                                {"Radial360", UIFillMethod::Radial360}});
  // UIGraphic has to be registered before this, since the result of Find is dereferenced to
  // inherit its fields.
  r.Register<UIImage>("UIImage")
      .Inherit(*r.Find("UIGraphic"))
      .Field("sprite", &UIImage::sprite)
      .Field("imageType", &UIImage::type)  // "type" names the component in data
      .Field("fillMethod", &UIImage::fillMethod)
      .Field("fillOrigin", &UIImage::fillOrigin)
      .Field("fillClockwise", &UIImage::fillClockwise)
      .Field("fillAmount", &UIImage::fillAmount)
      .Field("preserveAspect", &UIImage::preserveAspect);
}

void UIImage::BuildRadial(int rows) {
  float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  // The raw amount is kept rather than the clamped one because Paint compares it with fillAmount;
  // a value such as 1.5 would otherwise rebuild the pie on every paint.
  radialAmount_ = fillAmount;
  radialRows_ = rows;
  radialOrigin_ = fillOrigin;
  radialClockwise_ = fillClockwise;
  radial_.clear();
  if (amount <= 0) return;
  // Angle measured from the origin side, in the fill direction, as a share of a turn.
  const float startAngles[4] = {0.5f, 0.25f, 0.0f, 0.75f};  // bottom, right, top, left; clockwise from top
  float start = startAngles[std::clamp(fillOrigin, 0, 3)];
  auto inside = [&](float x, float y) {
    float a = std::atan2(x, y) / (2.0f * 3.14159265f);  // clockwise from top, -0.5..0.5
    float share = fillClockwise ? a - start : start - a;
    // Wraps the share into one turn. Clockwise from the bottom (0.5), a point at the left has an
    // angle of -0.25, so -0.75 becomes 0.25: a quarter of the way round.
    share -= std::floor(share);
    return share <= amount;
  };
  int cols = rows;
  for (int r = 0; r < rows; ++r) {
    float v0 = static_cast<float>(r) / rows, v1 = static_cast<float>(r + 1) / rows;
    float y = (v0 + v1) * 0.5f - 0.5f;
    int runStart = -1;
    // Runs one step past the last column, where nothing counts as inside, so a run reaching the
    // right edge is closed too.
    for (int c = 0; c <= cols; ++c) {
      bool in = c < cols && inside((c + 0.5f) / cols - 0.5f, y);
      if (in && runStart < 0) runStart = c;
      if (!in && runStart >= 0) {
        radial_.push_back({v0, v1, static_cast<float>(runStart) / cols, static_cast<float>(c) / cols});
        runStart = -1;
      }
    }
  }
}

void UIImage::Paint(const UiPaint& paint) {
  glm::vec4 r = ScreenRect(paint.worldToScreen);
  const UiImage* img = sprite ? &sprite->image : nullptr;
  if (preserveAspect && img && img->width > 0 && img->height > 0 && r.z > 0 && r.w > 0) {
    float aspect = static_cast<float>(img->width) / img->height;
    // The side with room to spare shrinks and the result is centred: a square sprite in 200 by 100
    // becomes 100 wide and moves right by 50.
    if (r.z / r.w > aspect) {
      float w = r.w * aspect;
      r.x += (r.z - w) * 0.5f;
      r.z = w;
    } else {
      float h = r.z / aspect;
      r.y += (r.w - h) * 0.5f;
      r.w = h;
    }
  }
  UiQuad q;
  q.image = img;
  q.color = color;
  if (type == UIImageType::Simple || (fillMethod != UIFillMethod::Radial360 && fillAmount >= 1)) {
    q.rect = r;
    Emit(paint, q);
    return;
  }
  float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fillMethod == UIFillMethod::Horizontal || fillMethod == UIFillMethod::Vertical) {
    int axis = fillMethod == UIFillMethod::Horizontal ? 0 : 1;
    float u0 = 0, u1 = 1;
    // Rectangle and texture are cut by the same share, so the image is uncovered, not squeezed. An
    // amount of 0.25 from origin 1 shows u from 0.75 to 1. Any origin other than 0 fills from the
    // far end.
    if (fillOrigin == 0) u1 = amount; else u0 = 1 - amount;
    q.rect = r;
    q.rect[axis] = r[axis] + u0 * r[axis + 2];
    q.rect[axis + 2] = (u1 - u0) * r[axis + 2];
    q.uv[axis] = u0;
    q.uv[axis + 2] = u1;
    Emit(paint, q);
    return;
  }
  // One row per two pixels keeps the pie's edge smooth enough at any size.
  int rows = std::clamp(static_cast<int>(std::max(r.z, r.w) / 2), 8, 128);
  if (rows != radialRows_ || fillAmount != radialAmount_ || fillOrigin != radialOrigin_ ||
      fillClockwise != radialClockwise_)
    BuildRadial(rows);
  for (const Span& s : radial_) {
    q.rect = {r.x + s.u0 * r.z, r.y + s.v0 * r.w, (s.u1 - s.u0) * r.z, (s.v1 - s.v0) * r.w};
    q.uv = {s.u0, s.v0, s.u1, s.v1};
    Emit(paint, q);
  }
}

}  // namespace engine
