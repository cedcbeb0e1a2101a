/*
 * Keeps a body's settings in the component and passes changes on to the Bullet body while one is
 * registered. Mass, drag and similar settings are stored first and then pushed through
 * BodySettingsChanged, so they can be set while the component is disabled. Velocities, forces and
 * torques go straight to Bullet and are dropped when there is no live body or it is kinematic.
 * Kinematic bodies keep their sleep state in a separate flag.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToGlm;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (world_) world_->ReleaseBody(*this);
}

void Rigidbody::OnEnable() {
  if (!world_) world_ = engine().GetSubsystem<PhysicsWorld>();
  if (world_) world_->AddBody(*this);
  // Replays a Sleep() made while no body was live. It has to follow AddBody, or Sleep would find
  // no body and put the request off again.
  if (sleepOnEnable_) Sleep();
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

namespace {
// Null unless the body is in the world, so callers leave one that exists but is disabled
// untouched.
btRigidBody* Live(const std::unique_ptr<physics_detail::BodyState>& s) {
  return s && s->registered ? s->body.get() : nullptr;
}
}  // namespace

void Rigidbody::SetMass(float mass) {
  // Bullet treats mass 0 as a static body, so the mass is kept above it.
  mass_ = std::max(mass, 1e-6f);
  if (world_) world_->BodySettingsChanged(*this, false);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  kinematicSleeping_ = false;
  // Velocities are cleared whichever way the switch goes, so the body does not start its new mode
  // with old motion.
  if (btRigidBody* b = Live(state_)) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
  }
  if (world_) world_->BodySettingsChanged(*this, true);
}

void Rigidbody::SetUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  if (world_) world_->BodySettingsChanged(*this, false);
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  if (world_) world_->BodySettingsChanged(*this, false);
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (world_) world_->BodySettingsChanged(*this, false);
}

void Rigidbody::SetCollisionDetection(CollisionDetection mode) {
  if (collisionDetection_ == mode) return;
  collisionDetection_ = mode;
  if (world_) world_->BodySettingsChanged(*this, false);
}

glm::vec3 Rigidbody::velocity() const {
  btRigidBody* b = Live(state_);
  return b ? ToGlm(b->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  btRigidBody* b = Live(state_);
  if (!b || isKinematic_) return;
  b->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so a nonzero velocity has to wake it; setting zero
  // leaves it asleep.
  if (v != glm::vec3(0.0f)) b->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = Live(state_);
  return b ? ToGlm(b->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  btRigidBody* b = Live(state_);
  if (!b || isKinematic_) return;
  b->setAngularVelocity(ToBt(w));
  if (w != glm::vec3(0.0f)) b->activate(true);
}

// Bullet divides forces and impulses by mass, so Acceleration multiplies by it first: 3 on a mass
// of 2 becomes a force of 6, which adds 0.06 to the velocity over a 0.02 s step. VelocityChange
// bypasses mass.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  btRigidBody* b = Live(state_);
  if (!b || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(force * mass_)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(force)); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  btRigidBody* b = Live(state_);
  if (!b || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force: b->applyTorque(ToBt(torque)); break;
    case ForceMode::Acceleration:
      // Inverting the inverse inertia gives the world-space inertia, which cancels Bullet's own
      // multiplication: with inertia 4 about an axis, 0.5 becomes a torque of 2 and turns back
      // into 0.5.
      b->applyTorque(b->getInvInertiaTensorWorld().inverse() * ToBt(torque));
      break;
    case ForceMode::Impulse: b->applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + ToBt(torque)); break;
  }
  b->activate(true);
}

void Rigidbody::Sleep() {
  if (isKinematic_) {
    kinematicSleeping_ = true;
    return;
  }
  btRigidBody* b = Live(state_);
  if (!b) {
    sleepOnEnable_ = true;
    return;
  }
  sleepOnEnable_ = false;
  // Leftover velocity or force would act again once the body wakes, so both are cleared along with
  // the state change.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->clearForces();
  b->setActivationState(ISLAND_SLEEPING);
}

// Also cancels a sleep still waiting for OnEnable.
void Rigidbody::WakeUp() {
  kinematicSleeping_ = false;
  sleepOnEnable_ = false;
  if (btRigidBody* b = Live(state_); b && !isKinematic_) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  if (isKinematic_) return kinematicSleeping_;
  btRigidBody* b = Live(state_);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Register(Registry& r) {
  r.RegisterEnum<Interpolation>("RigidbodyInterpolation", {{"None", Interpolation::None},
                                                          {"Interpolate", Interpolation::Interpolate},
                                                          {"Extrapolate", Interpolation::Extrapolate}});
  r.RegisterEnum<CollisionDetection>("CollisionDetectionMode",
                                     {{"Discrete", CollisionDetection::Discrete},
                                      {"Continuous", CollisionDetection::Continuous},
                                      {"ContinuousDynamic", CollisionDetection::ContinuousDynamic},
                                      {"ContinuousSpeculative", CollisionDetection::ContinuousSpeculative}});
  // Fields bind to the members, so loaded values bypass the clamps in the setters; Validate checks
  // those ranges instead.
  r.Register<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("interpolation", &Rigidbody::interpolation_)
      .Field("collisionDetection", &Rigidbody::collisionDetection_)
      .Validate([](Rigidbody& b) -> std::string {
        // Written as a negated comparison so that NaN fails as well; mass <= 0 would let it
        // through.
        if (!(b.mass_ > 0)) return "mass must be > 0";
        if (!(b.drag_ >= 0) || !(b.angularDrag_ >= 0)) return "drag and angularDrag must be >= 0";
        return "";
      });
}

}  // namespace engine
