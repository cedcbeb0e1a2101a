// The root of an interface: its rectangle covers the screen in canvas units, a
// screen of referenceResolution pixels being one unit per pixel. Everything
// below it with a RectTransform is laid out, drawn and hit-tested by UiSystem;
// 3D models parented under its rectangles use worldToScreen for their projection.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Registry;
class UiSystem;

class Canvas : public Component {
 public:
  static void Register(Registry& r);

  glm::vec2 referenceResolution{1280, 720};  // canvas units of the design; > 0
  float matchWidthOrHeight = 0.5f;           // 0 follows the width, 1 the height, between blends
  int sortOrder = 0;                         // higher draws later, over lower

  // Screen pixels per canvas unit; recomputed when the screen changes.
  float scaleFactor() const { return scaleFactor_; }
  // The canvas rectangle's size in canvas units.
  glm::vec2 size() const { return size_; }
  // Recomputes the scale and size for a screen of this many pixels.
  void Resize(glm::vec2 screenPixels);
  // World point to screen pixels (origin bottom left); z is scaled like x and y,
  // so a depth test keeps the models' own order.
  glm::mat4 worldToScreen() const;
  // An orthographic projection over the screen for models under this canvas;
  // depthRange is how many pixels in front and behind the canvas plane are kept.
  glm::mat4 ModelProjection(float depthRange = 10000.0f) const;
  glm::vec2 WorldToScreen(const glm::vec3& world) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
  glm::vec2 size_{1280, 720};
  glm::vec2 screen_{0, 0};
  glm::vec3 sizedFor_{0, 0, -1};  // reference resolution and match the scale was computed for
  UiSystem* system_ = nullptr;
};

}  // namespace engine
