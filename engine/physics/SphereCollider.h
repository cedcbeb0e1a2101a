// A sphere volume, scaled by the largest axis of its entity's scale.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // > 0

  ShapeKind shapeKind() const override { return ShapeKind::Sphere; }
  static void Register(Registry& r);
};

}  // namespace engine
