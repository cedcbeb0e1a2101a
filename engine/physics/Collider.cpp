/*
 * Ties a volume to the PhysicsWorld: enabling adds it, disabling removes it, and the destructor
 * calls ReleaseCollider. The world is looked up on the first enable and kept after a disable, so
 * the destructor can still reach it; without a world these steps do nothing.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->ReleaseCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return state_ && state_->registered && state_->body ? state_->body->rigidbody : nullptr;
}

glm::vec3 Collider::worldCenter() const { return transform().TransformPoint(center); }

void Collider::OnEnable() {
  if (!world_) world_ = engine().GetSubsystem<PhysicsWorld>();
  if (world_) world_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::Register(Registry& r) {
  r.Register<Collider>("Collider").Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
}

}  // namespace engine
