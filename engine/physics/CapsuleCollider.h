// A capsule volume along one local axis; `height` includes both caps, so a
// height below twice the radius gives a sphere.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  static constexpr int kAxisX = 0;
  static constexpr int kAxisY = 1;
  static constexpr int kAxisZ = 2;

  float radius = 0.5f;      // > 0
  float height = 2.0f;      // end to end, >= 0
  int direction = kAxisY;   // 0 x, 1 y, 2 z

  ShapeKind shapeKind() const override { return ShapeKind::Capsule; }
  static void Register(Registry& r);
};

}  // namespace engine
