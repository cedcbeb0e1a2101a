/*
 * Registers the capsule's fields on top of the Collider entry, which must exist by then, and
 * checks them in turn, reporting the first failure.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Registry.h"

namespace engine {

void CapsuleCollider::Register(Registry& r) {
  r.Register<CapsuleCollider>("CapsuleCollider")
      .Inherit(*r.Find("Collider"))
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction)
      .Validate([](CapsuleCollider& c) -> std::string {
        // Written as a negation so that NaN is refused too.
        if (!(c.radius > 0)) return "radius must be > 0";
        if (!(c.height >= 0)) return "height must be >= 0";
        if (c.direction < kAxisX || c.direction > kAxisZ) return "direction must be 0 (x), 1 (y) or 2 (z)";
        return "";
      });
}

}  // namespace engine
