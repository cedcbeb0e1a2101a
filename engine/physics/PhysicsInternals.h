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
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace engine {
class Collider;
class Engine;
class Entity;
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
  // Where along a sweep it was met (0..1). A discrete overlap counts as met at
  // the end of the step (1), so what a sweep crossed on the way comes first.
  float order = 1;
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

struct WorldImpl;

// Bullet skips pairs of two sleeping (or static) objects and keeps their last
// contacts. When we rebuild pairs (matrix change, exclusion, a body entering
// again) those contacts are gone, so the next step tests every pair once.
struct Dispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  bool testAll = false;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (testAll) return a->checkCollideWith(b) && b->checkCollideWith(a);
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// Bullet asks this before it makes a broadphase pair: the layer matrix, the
// pair exclusions and the event rules decide, so useless pairs never cost a test.
struct PairFilter : btOverlapFilterCallback {
  WorldImpl* world = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The world behind PhysicsWorld. Its code is split along its seams:
// PhysicsWorld.cpp (the step and the public calls), PhysicsPlacement.cpp
// (bodies and volumes in Bullet, following entities) and PhysicsEvents.cpp
// (filters, overlaps, sweeps and the event calls).
struct WorldImpl {
  static constexpr float kContactSlop = 0.005f;  // solid contacts count while this close
  static constexpr float kDefaultFixedStep = 0.02f;

  explicit WorldImpl(Engine& e);
  ~WorldImpl() { world.getPairCache()->setOverlapFilterCallback(nullptr); }

  Engine& engine;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  bool pairsRebuilt = false;  // test every pair in the next step (see Dispatcher)
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  std::array<uint32_t, 32> masks{};
  std::vector<std::pair<uint64_t, uint64_t>> ignored;  // sorted volume serial pairs (low, high)
  bool staged = false;
  glm::vec3 stagedGravity{0.0f, -9.81f, 0.0f};
  std::array<uint32_t, 32> stagedMasks{};

  std::vector<BodyState*> bodies;      // registered, in registration order
  std::vector<ColliderState*> volumes;  // registered volumes with their own object
  std::vector<ColliderState*> movedStatics;
  std::vector<Pair> pairs;    // the last step's overlaps and contacts, sorted
  std::vector<Pair> current;  // this step's, while it is computed
  std::vector<PendingEvent> events;
  std::vector<PendingEvent> exitScratch;  // exits of volumes leaving the world (re-entrant)
  // Working lists of AddBody and RemoveBody, kept so that bodies switched on
  // and off (a tile shown and hidden) allocate nothing.
  std::vector<Collider*> collidersScratch;
  std::vector<ColliderState*> statesScratch;
  uint64_t steps = 0;
  double accumulator = 0;  // mirrors the frame loop's fixed-step accumulator, for interpolation
  float fixedStep = kDefaultFixedStep;

  static btTransform RigidPose(const Transform& t);
  static btTransform VolumePose(const Collider& c);

  static BodyState* FindBody(const Collider& c);

  static ShapeParams ParamsOf(const Collider& c);

  static void BuildShape(ColliderState& cs);

  static bool IsIdentity(const btTransform& t);
  // A body with one centred solid uses that shape itself: Bullet's continuous
  // detection only works for convex body shapes, not compounds.
  static btCollisionShape* BodyShape(BodyState& b);

  void ApplyBodySettings(BodyState& b);

  // Re-enters the body so that Bullet picks up a new shape or kind.
  void ReinsertBody(BodyState& b);

  void AddBody(Rigidbody& rb);

  void RemoveBody(Rigidbody& rb);

  void Attach(ColliderState& cs);

  void Detach(ColliderState& cs);

  void Park(ColliderState& cs);

  // Takes the volume's object out of Bullet for good (the component is going away).
  void Release(ColliderState& cs);

  // Moves a volume to the representation its current body asks for; no events.
  void Reattach(ColliderState& cs);

  uint64_t nextSerial = 0;
  uint64_t SerialOf(Collider& c) {
    if (c.serial_ == 0) c.serial_ = ++nextSerial;
    return c.serial_;
  }

  void AddCollider(Collider& c);

  // Ends the volume's overlaps (exit calls, unless `silent`) and takes it out of Bullet.
  void RemoveCollider(Collider& c, bool silent);

  bool Ignored(uint64_t x, uint64_t y) const;

  // Whether two Bullet objects could ever give an event or a contact.
  bool ObjectsMayPair(const ObjectRecord& r0, const ObjectRecord& r1) const;

  static const ObjectRecord* RecordOf(const btCollisionObject* o);

  static ColliderState* VolumeOf(const ObjectRecord* r, int childIndex);

  static int LayerOf(const ColliderState& cs);

  PairKind Kind(const ColliderState& a, const ColliderState& b) const;

  void RefreshAllProxies();

  // The Bullet object a volume lives in now, if any.
  static btCollisionObject* ObjectOf(ColliderState& cs);
  // Drops the two volumes' Bullet pair, and makes it again if the filter allows.
  void RefreshPair(ColliderState& a, ColliderState& b);

  void SyncBefore();

  void SyncAfter();

  // One step multiplies the velocities by 1 / (1 + drag dt).
  void ApplyDrag(BodyState& b);

  static void AddContact(Pair& p, const ContactPoint& cp);

  // Adds (a, b) to this step's set; contact normals point towards `a` as given.
  void AddCurrent(ColliderState* x, ColliderState* y, PairKind kind, const ContactPoint* cp, float order = 1);

  void CollectOverlaps();

  void SweepOne(ColliderState& cs, const ObjectRecord& self, const btTransform& from, btTransform to);

  static bool WantsSweep(const BodyState* b, float moved, float extent);

  // Volumes that moved farther than their own size are swept from their last
  // pose: Bullet's continuous detection stops solids but ignores triggers.
  void SweepMovers();

  static bool PairLess(const Pair& x, const Pair& y);

  void SortAndMerge();

  void Diff();

  Pair* FindPair(uint64_t sa, uint64_t sb);

  static bool Gone(const Entity& e);

  // Calls the hook on every active, enabled component of the volume's entity
  // and of its body's entity. False once the event must not go on.
  template <class Call>
  static bool CallSide(Collider& self, const Handle<Collider>& selfH, const Handle<Collider>& otherH, bool isExit,
                       Call&& call);

  void DeliverExit(const PendingEvent& e);

  bool Deliverable(const PendingEvent& e);

  Collision MakeCollision(const Pair& p, bool forA) const;

  void Dispatch();

  void Step(float dt);

  // Poses between steps for bodies that ask for it (rendering at 60 Hz over 50 Hz physics).
  void Interpolate();

  void SetGravity(const glm::vec3& g);
};

}  // namespace engine::physics_detail
