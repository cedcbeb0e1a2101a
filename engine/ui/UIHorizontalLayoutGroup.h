// Places the active child rectangles side by side, left to right in child
// order, each keeping its own size; optionally widens itself to fit them (a
// scroll view's content row).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UIAlignment.h"

namespace engine {

class Registry;

class UIHorizontalLayoutGroup : public Component {
 public:
  static void Register(Registry& r);

  float spacing = 0;             // between neighbours, canvas units
  glm::vec4 padding{0};          // left, right, top, bottom
  UIAlignment childAlignment = UIAlignment::MiddleLeft;
  bool fitWidth = false;         // own width := the row's width

  // Lays the children out now; the UI pass does it every frame before drawing.
  void Apply();
};

}  // namespace engine
