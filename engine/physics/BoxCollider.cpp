/*
 * Registers the box's size on top of the Collider entry, which must be registered first because
 * its lookup is dereferenced.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Registry.h"

namespace engine {

void BoxCollider::Register(Registry& r) {
  r.Register<BoxCollider>("BoxCollider")
      .Inherit(*r.Find("Collider"))
      .Field("size", &BoxCollider::size)
      .Validate([](BoxCollider& b) {
        return b.size.x > 0 && b.size.y > 0 && b.size.z > 0 ? "" : "size must be > 0 on every axis";
      });
}

}  // namespace engine
