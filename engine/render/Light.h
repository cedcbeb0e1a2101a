// A light. "lightType": "Point" (beacons; "range" units, falling off to nothing) or
// "Directional" (shines along its entity's forward and replaces the scene's
// light direction and colour while enabled). "intensity" and "color" may
// change every frame.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Registry;
class Renderer;

class Light : public Component {
 public:
  enum class Type { Point, Directional };

  Type type = Type::Point;
  float intensity = 1;  // >= 0
  glm::vec4 color{1};
  float range = 10;     // point lights, > 0

  static void Register(Registry& r);
  void OnEnable() override;
  void OnDisable() override;

 private:
  Renderer* renderer_ = nullptr;
};

}  // namespace engine
