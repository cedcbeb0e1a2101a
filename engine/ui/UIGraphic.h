// Base of everything the interface draws: a colour with alpha and whether the
// element catches the pointer. The UI pass asks each enabled graphic below an
// active canvas to paint itself into the frame's draw list.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Registry;
class UiDrawList;
class UiSystem;
struct UiQuad;

// What a graphic needs to paint: where its canvas maps to the screen, the clip
// rectangle in force and the tint of a button in its current state.
struct UiPaint {
  UiDrawList* list = nullptr;
  UiSystem* system = nullptr;
  glm::mat4 worldToScreen{1};
  glm::vec4 clip{-1e9f, -1e9f, 2e9f, 2e9f};  // x, y, width, height in pixels
  glm::vec4 tint{1};
  float scaleFactor = 1;
};

class UIGraphic : public Component {
 public:
  static void Register(Registry& r);

  glm::vec4 color{1};         // multiplies the image; alpha 0 hides but still catches the pointer
  bool raycastTarget = true;  // catches pointer events (and hides them from what is under it)

  void SetAlpha(float a) { color.a = a; }
  // The element's rectangle on the screen, in pixels (the bounds of its corners).
  glm::vec4 ScreenRect(const glm::mat4& worldToScreen) const;
  virtual void Paint(const UiPaint& paint) = 0;

  // An element needs a rectangle; one with default values is added when the entity has none.
  void OnCreate() override;

 protected:
  // Adds one quad clipped to the paint's clip rectangle; nothing when it is empty.
  static void Emit(const UiPaint& paint, const UiQuad& q);
};

}  // namespace engine
