// Base of the three volumes (box, sphere, capsule). A volume is solid or a
// trigger; it belongs to the nearest Rigidbody on its entity or above it, or,
// without one, is static and follows its entity when that moves.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
class Registry;
class Rigidbody;
namespace physics_detail {
struct ColliderState;
struct WorldImpl;
}

class Collider : public Component {
 public:
  enum class ShapeKind { Box, Sphere, Capsule };

  Collider();
  ~Collider() override;

  // Changes to these and to the shape's own fields take effect at the next step.
  glm::vec3 center{0.0f};  // local offset of the shape from the entity's origin
  bool isTrigger = false;

  virtual ShapeKind shapeKind() const = 0;
  // The body this volume moves with, or null for a static volume.
  Rigidbody* attachedRigidbody() const;
  // Placement of the shape's centre in the world.
  glm::vec3 worldCenter() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(Registry& r);

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::WorldImpl;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<physics_detail::ColliderState> state_;  // made on first enable, kept until destroyed
  uint64_t serial_ = 0;  // given by the world on first use; sorts pairs deterministically
};

}  // namespace engine
