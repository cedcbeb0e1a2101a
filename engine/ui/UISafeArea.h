// Keeps its rectangle inside the part of the screen the platform reports as
// fully visible (notches, rounded corners): it stretches over its parent and
// insets each side by the share of the screen that lies outside the safe area.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Registry;

class UISafeArea : public Component {
 public:
  static void Register(Registry& r);

  // Fits the rectangle for a screen of this size and a safe area (xMin, yMin, xMax, yMax) in pixels.
  void Fit(glm::vec2 screen, glm::vec4 safeArea);
};

}  // namespace engine
