/*
 * Steps a Bullet world in time with the engine's frame loop and answers layer, exclusion and sweep
 * queries about it. In a step, entity poses go in, Bullet simulates once, poses come back, and the
 * overlaps found are compared with the previous step's before callbacks go out. The hooks, setters
 * and queries share one WorldImpl. Layer masks and exclusions decide which pairs Bullet makes, so
 * changing them also refreshes pairs that already exist.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics_detail {

WorldImpl::WorldImpl(Engine& e) : engine(e) {
  // With this off, Bullet refreshes bounds for active objects alone, so an object moved while
  // inactive needs its bounds updated explicitly.
  world.setForceUpdateAllAabbs(false);
  filter.world = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(gravity));
  masks.fill(PhysicsWorld::kAllLayers);
  pairs.reserve(256);
  current.reserve(256);
  events.reserve(256);
  exitScratch.reserve(64);
  movedStatics.reserve(64);
}

void WorldImpl::Step(float dt) {
  fixedStep = dt;
  ++steps;
  SyncBefore();
  // Read after SyncBefore, so a rebuild flagged there still counts for this step, and cleared
  // before Bullet runs, so one flagged during the step or by a callback carries over to the next.
  dispatcher.testAll = pairsRebuilt;
  pairsRebuilt = false;
  // Zero substeps makes Bullet advance once by dt, instead of keeping a clock of its own that
  // could run none or several steps.
  world.stepSimulation(dt, 0, dt);
  dispatcher.testAll = false;
  SyncAfter();
  CollectOverlaps();
  SweepMovers();
  SortAndMerge();
  Diff();
  Dispatch();
}

}  // namespace engine::physics_detail

namespace engine {

using physics_detail::ColliderState;
using physics_detail::WorldImpl;

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<WorldImpl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(const glm::vec3& g) { impl_->SetGravity(g); }

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
  if (a < 0 || b < 0 || a > 31 || b > 31) return false;
  return (impl_->masks[static_cast<size_t>(a)] >> b) & 1u;
}

// Writes both halves of the matrix so that it stays symmetric: for layers 2 and 5 with collide
// false, bit 5 leaves masks[2] and bit 2 leaves masks[5]. Out-of-range layers are ignored.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a > 31 || b > 31) return;
  auto set = [&](int x, int y) {
    uint32_t bit = 1u << y;
    auto& m = impl_->masks[static_cast<size_t>(x)];
    m = collide ? (m | bit) : (m & ~bit);
  };
  set(a, b);
  set(b, a);
  impl_->RefreshAllProxies();
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
  return layer >= 0 && layer < 32 ? impl_->masks[static_cast<size_t>(layer)] : 0;
}

// Exclusions are a sorted list of serial pairs, smaller serial first, so argument order does not
// matter: serials 9 and 4 are stored as (4, 9). The binary search needs that order, and the early
// return keeps a pair from being listed twice.
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  const uint64_t sa = impl_->SerialOf(a), sb = impl_->SerialOf(b);
  const std::pair<uint64_t, uint64_t> k(std::min(sa, sb), std::max(sa, sb));
  auto& list = impl_->ignored;
  auto it = std::lower_bound(list.begin(), list.end(), k);
  const bool present = it != list.end() && *it == k;
  if (ignore == present) return;
  if (ignore)
    list.insert(it, k);
  else
    list.erase(it);
  // Bullet's filter only sees new pairs: drop the existing one, or make it again.
  if (a.state_ && b.state_) impl_->RefreshPair(*a.state_, *b.state_);
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
  return a.serial_ && b.serial_ && impl_->Ignored(a.serial_, b.serial_);
}

namespace {

// Coarse test on a whole Bullet object, before its shape is tested. A body can hold several solid
// volumes, so the ignored collider cannot be ruled out here for bodies; the query callbacks check
// the volume actually hit.
struct QueryFilter {
  uint32_t layerMask;
  const Collider* ignore;
  bool includeTriggers;
  bool Accepts(const btCollisionObject* o) const {
    const auto* r = WorldImpl::RecordOf(o);
    if (!r) return false;
    if (!((layerMask >> (r->layer & 31)) & 1u)) return false;
    if (r->volume) {
      if (r->volume->parked) return false;
      if (!includeTriggers && r->volume->trigger) return false;
      if (ignore && r->volume->collider == ignore) return false;
    } else if (r->body) {
      if (r->body->solids.empty()) return false;
    }
    return true;
  }
};

struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
  RayQuery(const btVector3& from, const btVector3& to, QueryFilter f) : ClosestRayResultCallback(from, to), filter(f) {}
  QueryFilter filter;
  int child = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  // For a compound shape Bullet reports the child index in m_triangleIndex, which picks the volume
  // within the body. Returning the unchanged fraction rejects a hit without shortening the ray:
  // with the ignored volume at 0.3 and another at 0.5, the limit stays at 1 and the second is
  // still found.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int c = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderState* cs = WorldImpl::VolumeOf(WorldImpl::RecordOf(r.m_collisionObject), c);
    if (!cs || cs->collider == filter.ignore) return m_closestHitFraction;
    child = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

struct SphereQuery : btCollisionWorld::ClosestConvexResultCallback {
  SphereQuery(const btVector3& from, const btVector3& to, QueryFilter f) : ClosestConvexResultCallback(from, to), filter(f) {}
  QueryFilter filter;
  int child = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int c = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderState* cs = WorldImpl::VolumeOf(WorldImpl::RecordOf(r.m_hitCollisionObject), c);
    if (!cs || cs->collider == filter.ignore) return m_closestHitFraction;
    child = c;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

std::optional<SweepHit> PhysicsWorld::SweepFirst(const glm::vec3& from, const glm::vec3& to, float radius,
                                                 uint32_t layerMask, const Collider* ignore, bool includeTriggers) {
  QueryFilter filter{layerMask, ignore, includeTriggers};
  btVector3 a = physics_detail::ToBt(from), b = physics_detail::ToBt(to);
  if ((b - a).length2() < 1e-12f) return std::nullopt;
  SweepHit hit;
  if (radius <= 0) {
    RayQuery q(a, b, filter);
    impl_->world.rayTest(a, b, q);
    if (!q.hasHit()) return std::nullopt;
    const ColliderState* cs = WorldImpl::VolumeOf(WorldImpl::RecordOf(q.m_collisionObject), q.child);
    if (!cs) return std::nullopt;
    hit.collider = cs->collider;
    hit.point = physics_detail::ToGlm(q.m_hitPointWorld);
    hit.normal = physics_detail::ToGlm(q.m_hitNormalWorld);
    hit.fraction = q.m_closestHitFraction;
    return hit;
  }
  btSphereShape sphere(radius);
  SphereQuery q(a, b, filter);
  // A sphere needs no rotation, so identity serves at both ends. The fraction tells where its
  // centre stops, while the point lies on the surface hit: radius 1 going from x = 0 to 10 towards
  // a wall at 6 gives about 0.5 and x = 6.
  impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), a),
                               btTransform(btQuaternion::getIdentity(), b), q, 0);
  if (!q.hasHit()) return std::nullopt;
  const ColliderState* cs = WorldImpl::VolumeOf(WorldImpl::RecordOf(q.m_hitCollisionObject), q.child);
  if (!cs) return std::nullopt;
  hit.collider = cs->collider;
  hit.point = physics_detail::ToGlm(q.m_hitPointWorld);
  hit.normal = physics_detail::ToGlm(q.m_hitNormalWorld);
  hit.fraction = q.m_closestHitFraction;
  return hit;
}

// The direction is scaled to unit length, so maxDistance is in world units: (0, 0, 2) with 50 ends
// 50 units away, and a fraction of 0.2 means 10 units.
std::optional<SweepHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                              uint32_t layerMask, bool includeTriggers) {
  float len = glm::length(direction);
  if (len <= 0 || maxDistance <= 0) return std::nullopt;
  return SweepFirst(origin, origin + direction / len * maxDistance, 0, layerMask, nullptr, includeTriggers);
}

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

PhysicsWorld::Counts PhysicsWorld::counts() const {
  Counts c;
  c.bodies = static_cast<int>(impl_->bodies.size());
  c.volumes = static_cast<int>(impl_->volumes.size());
  for (const auto* b : impl_->bodies) {
    c.volumes += static_cast<int>(b->solids.size());
    if (!b->rigidbody->isKinematic() && b->body->isActive()) ++c.awake;
  }
  c.pairs = static_cast<int>(impl_->pairs.size());
  return c;
}

// Frame time goes in here and each fixed step takes dt out, so the rest is time not yet simulated:
// a 0.05 s frame with two 0.02 s steps leaves 0.01 s.
void PhysicsWorld::OnPollInput(Engine& engine) { impl_->accumulator += engine.time().deltaTime; }

void PhysicsWorld::OnFixedStep(Engine&, float dt) {
  impl_->accumulator -= dt;
  impl_->Step(dt);
}

void PhysicsWorld::OnAfterUpdate(Engine&) { impl_->Interpolate(); }

// Drops settings staged by an earlier load, so they cannot leak into a scene that has none.
void PhysicsWorld::OnSceneStaging(Engine&) { impl_->staged = false; }

// Without staged settings the defaults are put back, so a scene does not inherit the last one's
// gravity or masks. Proxies are refreshed after the masks change because existing pairs were
// filtered by the old ones.
void PhysicsWorld::OnSceneUnloading(Engine&) {
  WorldImpl& w = *impl_;
  glm::vec3 g = w.staged ? w.stagedGravity : glm::vec3(0.0f, -9.81f, 0.0f);
  if (w.staged)
    w.masks = w.stagedMasks;
  else
    w.masks.fill(kAllLayers);
  w.staged = false;
  w.SetGravity(g);
  w.RefreshAllProxies();
}

// layerMasks must point to 32 values; they are copied, so the caller's array may go afterwards.
void PhysicsWorld::StageSceneSettings(const glm::vec3& gravity, const uint32_t* layerMasks) {
  impl_->staged = true;
  impl_->stagedGravity = gravity;
  std::copy(layerMasks, layerMasks + 32, impl_->stagedMasks.begin());
}

void PhysicsWorld::AddCollider(Collider& c) { impl_->AddCollider(c); }
void PhysicsWorld::RemoveCollider(Collider& c) { impl_->RemoveCollider(c, false); }
void PhysicsWorld::ReleaseCollider(Collider& c) {
  impl_->RemoveCollider(c, true);
  if (c.state_) impl_->Release(*c.state_);
  // Exclusions die with their volume (missiles exclude every launcher they meet).
  auto& list = impl_->ignored;
  // remove_if keeps the remaining pairs in order, which the binary search in IgnoreCollision
  // relies on.
  const uint64_t serial = c.serial_;
  if (serial)
    list.erase(std::remove_if(list.begin(), list.end(),
                              [serial](const auto& k) { return k.first == serial || k.second == serial; }),
               list.end());
}
void PhysicsWorld::AddBody(Rigidbody& b) { impl_->AddBody(b); }
void PhysicsWorld::RemoveBody(Rigidbody& b) { impl_->RemoveBody(b); }
void PhysicsWorld::ReleaseBody(Rigidbody& b) { impl_->RemoveBody(b); }

void PhysicsWorld::BodySettingsChanged(Rigidbody& b, bool kindChanged) {
  if (!b.state_ || !b.state_->registered) return;
  if (kindChanged)
    impl_->ReinsertBody(*b.state_);  // Bullet sorts bodies by kind when they enter the world
  else
    impl_->ApplyBodySettings(*b.state_);
}

}  // namespace engine
