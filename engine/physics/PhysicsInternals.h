// Bullet-side state of volumes and bodies, shared by the physics .cpp files
// only: nothing outside engine/physics includes this, so Bullet's headers stay
// out of the game's translation units.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

namespace engine {
class Collider;
class Engine;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

struct BodyState;
struct ColliderState;

// The user pointer of every collision object we hand to Bullet.
struct ObjectRecord {
  ColliderState* volume = nullptr;  // a volume's own object (triggers, static volumes)
  BodyState* body = nullptr;        // a body's object, whose compound holds its solid volumes
  int layer = 0;                    // the owning entity's layer as last seen
};

// What a volume's shape was built from; a change means rebuilding it.
struct ShapeParams {
  glm::vec3 size{0.0f};  // box size, or (radius, height, direction) for the round ones
  glm::vec3 center{0.0f};
  bool trigger = false;
  bool operator==(const ShapeParams&) const = default;
};

struct ColliderState {
  Collider* collider = nullptr;
  uint64_t serial = 0;
  bool trigger = false;
  ShapeParams params;
  bool registered = false;    // enabled and part of the world
  BodyState* body = nullptr;  // the body it moves with, null when static
  int childIndex = -1;        // slot in the body's compound (solid volumes of a body)
  std::unique_ptr<btConvexShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object, made once and reused
  bool objectInWorld = false;
  // In Bullet but out of play: a disabled volume's object waits far away, so
  // switching a pooled bullet off and on costs Bullet no allocation.
  bool parked = false;
  ObjectRecord record;
  float minExtent = 0;  // smallest half size: moves longer than this are swept
  uint32_t seenChange = 0;
  const Transform* seenParent = nullptr;
  glm::vec3 builtScale{1.0f};
  btTransform prevPose = btTransform::getIdentity();  // own object's pose before this step
  btTransform local = btTransform::getIdentity();     // placement in the body (compound child)
};

struct BodyState {
  Rigidbody* rigidbody = nullptr;
  bool registered = false;
  btCompoundShape compound{true, 0};
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;
  std::vector<ColliderState*> solids;   // in compound child order
  std::vector<ColliderState*> volumes;  // own-object volumes (triggers) moving with this body
  ObjectRecord record;
  uint32_t writtenChange = 0;  // the entity's change count after our last write: other counts mean "moved by code"
  btTransform prevPose = btTransform::getIdentity();  // before this step
  btTransform stepPrev = btTransform::getIdentity();  // the last two step poses, for interpolation
  btTransform stepCur = btTransform::getIdentity();
  btVector3 preLinear{0, 0, 0};  // velocities before this step, for impact speeds
  btVector3 preAngular{0, 0, 0};
};

enum class PairKind : uint8_t { None, Trigger, Collision };

// One overlapping or touching pair of volumes, keyed by the volumes' serials (a < b).
struct Pair {
  uint64_t sa = 0, sb = 0;
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  PairKind kind = PairKind::None;
  bool enteredA = false;  // a's side has had its enter call (so it is owed an exit)
  bool enteredB = false;
  float order = 0;  // where along a sweep it was met (0..1); discrete overlaps are 0
  int contactCount = 0;
  std::array<ContactPoint, Collision::kMaxContacts> contacts{};  // normals towards a
};

struct PendingEvent {
  enum class Type : uint8_t { TriggerExit, TriggerEnter, CollisionEnter } type = Type::TriggerEnter;
  uint64_t sa = 0, sb = 0;
  Handle<Collider> a, b;
  bool toA = true, toB = true;  // exits: which sides had their enter
  float order = 0;              // enters: a swept volume meets the nearer volume first
};

}  // namespace engine::physics_detail
