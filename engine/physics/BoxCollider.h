// A box volume: `size` is the full edge length along each local axis.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};  // full extents, each > 0

  ShapeKind shapeKind() const override { return ShapeKind::Box; }
  static void Register(Registry& r);
};

}  // namespace engine
