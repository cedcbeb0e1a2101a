/*
 * Fits a canvas to the screen and builds the matrices that take world points to pixels. Resize
 * works out the scale and size, and the matrix functions read them, so they follow a new screen or
 * reference resolution only after Resize has run. UiSystem, where there is one, supplies the first
 * screen size and holds the canvas while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Register(Registry& r) {
  r.Register<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder)
      .Validate([](Canvas& c) -> std::string {
        if (c.referenceResolution.x <= 0 || c.referenceResolution.y <= 0) return "referenceResolution must be > 0";
        if (c.matchWidthOrHeight < 0 || c.matchWidthOrHeight > 1) return "matchWidthOrHeight must be in 0..1";
        return "";
      });
}

void Canvas::OnCreate() {
  system_ = engine().GetSubsystem<UiSystem>();
  // Must come before Resize, which stretches this rectangle over the screen and skips that step
  // when there is none.
  if (!entity().GetComponent<RectTransform>()) entity().AddComponent<RectTransform>();
  Resize(system_ ? system_->screenSize() : referenceResolution);
}

void Canvas::OnEnable() {
  if (system_) system_->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (system_) system_->RemoveCanvas(this);
}

void Canvas::Resize(glm::vec2 screenPixels) {
  // Packs the design settings together, so changing either one gets past the early return even on
  // the same screen. The initial match of -1 lies outside the valid range, so the first call
  // always computes.
  glm::vec3 sizedFor(referenceResolution, matchWidthOrHeight);
  if (screenPixels == screen_ && sizedFor == sizedFor_) return;
  screen_ = screenPixels;
  sizedFor_ = sizedFor;
  if (screenPixels.x <= 0 || screenPixels.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
    scaleFactor_ = 1;
  } else {
    // Blending in log space keeps the scale symmetric between the two axes.
    float lw = std::log2(screenPixels.x / referenceResolution.x);
    float lh = std::log2(screenPixels.y / referenceResolution.y);
    // For a 2560x720 screen, a 1280x720 reference and a match of 0.5, lw = 1 and lh = 0, so the
    // scale is 2^0.5, about 1.414, and the canvas measures about 1810x509 units.
    scaleFactor_ = std::exp2(lw + (lh - lw) * matchWidthOrHeight);
  }
  size_ = screenPixels / scaleFactor_;
  if (auto* rt = entity().GetComponent<RectTransform>()) {
    // The canvas rectangle is always the whole screen.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
  }
}

glm::mat4 Canvas::worldToScreen() const {
  glm::vec2 pivot(0.5f);
  if (auto* rt = entity().GetComponent<RectTransform>()) pivot = rt->pivot();
  glm::mat4 m = glm::scale(glm::mat4(1), glm::vec3(scaleFactor_));
  // The matrices apply from right to left: world to canvas-local, then a shift from the pivot to
  // the bottom left corner, then units to pixels. With a centred pivot and a 1280x720 canvas,
  // local (0, 0) moves to (640, 360) before scaling.
  m = glm::translate(m, glm::vec3(pivot * size_, 0));
  return m * transform().worldToLocalMatrix();
}

glm::mat4 Canvas::ModelProjection(float depthRange) const {
  return glm::ortho(0.0f, screen_.x, 0.0f, screen_.y, -depthRange, depthRange) * worldToScreen();
}

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const {
  return glm::vec2(worldToScreen() * glm::vec4(world, 1));
}

}  // namespace engine
