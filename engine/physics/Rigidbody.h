// A physics body. Dynamic bodies are moved by Bullet and write their pose back
// to the entity after each step; kinematic bodies follow their entity (planes
// fly by their flight model). The volumes on this entity and below it, up to
// the next body, move with it.
//
// Drag law: each fixed step of dt seconds multiplies the linear velocity by
// 1 / (1 + drag * dt), and the angular velocity likewise by angularDrag. So
// drag 0 keeps the speed and any drag >= 0 is stable.
//
// Moving a dynamic body's entity by code teleports it: it keeps its velocity
// and wakes. With interpolation the entity shows, each frame, a pose between
// the last two steps (Interpolate, one step behind) or ahead of the last one
// (Extrapolate); code that moves the entity itself overrides that frame's pose.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
class Registry;
namespace physics_detail {
struct BodyState;
struct WorldImpl;
}

class Rigidbody : public Component {
 public:
  enum class Interpolation { None, Interpolate, Extrapolate };
  // Continuous modes sweep the body's volumes from step to step, so small fast
  // bodies neither tunnel through solids nor skip triggers. (Bullet stops only
  // a body with one centred volume this way; several volumes are still swept
  // for events.)
  enum class CollisionDetection { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
  enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  // Switching to kinematic zeroes both velocities.
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  Interpolation interpolation() const { return interpolation_; }
  void SetInterpolation(Interpolation mode) { interpolation_ = mode; }
  CollisionDetection collisionDetection() const { return collisionDetection_; }
  void SetCollisionDetection(CollisionDetection mode);

  // World units per second; a kinematic body's is derived from its last move.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second about world axes
  void SetAngularVelocity(const glm::vec3& w);
  // Forces act over the next step; impulses and velocity changes at once.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // A sleeping body has exactly zero velocity and is not simulated until it is
  // woken (by WakeUp, a force, a velocity, a move of its entity or a contact).
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(Registry& r);

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::WorldImpl;

  float mass_ = 1;  // > 0
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0;            // >= 0, see the law above
  float angularDrag_ = 0.05f; // >= 0
  Interpolation interpolation_ = Interpolation::None;
  CollisionDetection collisionDetection_ = CollisionDetection::Discrete;

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<physics_detail::BodyState> state_;  // made on first enable, kept until destroyed
  bool kinematicSleeping_ = false;  // Sleep() on a kinematic body: remembered only
  bool sleepOnEnable_ = false;      // Sleep() before the body was in the world (a creation hook)
};

}  // namespace engine
