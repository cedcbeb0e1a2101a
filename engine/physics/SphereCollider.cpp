/*
 * Makes the sphere volume's radius known to the registry; Collider must be registered first,
 * because its entry is dereferenced here.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Registry.h"

namespace engine {

void SphereCollider::Register(Registry& r) {
  r.Register<SphereCollider>("SphereCollider")
      .Inherit(*r.Find("Collider"))
      .Field("radius", &SphereCollider::radius)
      .Validate([](SphereCollider& s) { return s.radius > 0 ? "" : "radius must be > 0"; });
}

}  // namespace engine
