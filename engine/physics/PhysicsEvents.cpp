// Which volumes overlap or touch after a step, what changed since the last
// one, and the trigger and collision calls that follow, in a fixed order.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/HookGuard.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics_detail {

namespace {

// Gathers each volume a swept shape crosses, not just the nearest, and files it through
// AddCurrent. SweepOne fills in the three pointers before the test, since both overrides use them.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  WorldImpl* impl = nullptr;
  const ObjectRecord* self = nullptr;
  ColliderState* mover = nullptr;
  // Replaces Bullet's own group and mask test; the mover's own object is skipped, as the sweep
  // starts inside it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjectRecord* r = WorldImpl::RecordOf(o);
    return r && r != self && impl->ObjectsMayPair(*self, *r);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Bullet passes shape info only for compound or mesh parts; without it the index is -1, which
    // VolumeOf reads as the first volume.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* other = WorldImpl::VolumeOf(WorldImpl::RecordOf(r.m_hitCollisionObject), child);
    // The return value is the fraction beyond which Bullet drops hits. Handing back the unchanged
    // limit leaves later hits in play.
    if (!other) return m_closestHitFraction;
    PairKind kind = impl->Kind(*mover, *other);
    if (kind == PairKind::None) return m_closestHitFraction;
    ContactPoint cp;
    cp.point = ToGlm(r.m_hitPointLocal);
    btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    cp.normal = ToGlm(normal);  // the hit surface's normal, towards the mover
    // The hit fraction becomes the pair's order: a volume met a quarter of the way along has 0.25
    // and is heard before one at 0.6.
    impl->AddCurrent(mover, other, kind, &cp, r.m_hitFraction);
    return m_closestHitFraction;  // keep collecting: every volume crossed counts
  }
};

}  // namespace

// Runs in the broad phase, so a refused pair costs no narrow-phase work and yields no manifold.
// Objects without a record never pair.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const ObjectRecord* r0 = WorldImpl::RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const ObjectRecord* r1 = WorldImpl::RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  return r0 && r1 && world->ObjectsMayPair(*r0, *r1);
}

// Ends all pairs of the volume at once rather than at the next Diff. Trigger sides that heard an
// enter hear the exit here, unless silent; solid contacts end without a call.
void WorldImpl::RemoveCollider(Collider& c, bool silent) {
  if (!c.state_ || !c.state_->registered) return;
  ColliderState& cs = *c.state_;
  // Cleared before any hook runs, so a hook that removes the same volume again returns at the
  // check above.
  cs.registered = false;
  Detach(cs);
  // exitScratch works as a stack, because an exit hook may remove another volume. If this call
  // holds entries 0 and 1, the nested one starts at 2 and cuts the list back to 2.
  const size_t start = exitScratch.size();
  for (const Pair& p : pairs) {
    if (p.a != &cs && p.b != &cs) continue;
    if (silent || p.kind != PairKind::Trigger || !(p.enteredA || p.enteredB)) continue;
    PendingEvent e;
    e.type = PendingEvent::Type::TriggerExit;
    e.sa = p.sa;
    e.sb = p.sb;
    e.a = Handle<Collider>(p.a->collider);
    e.b = Handle<Collider>(p.b->collider);
    e.toA = p.enteredA;
    e.toB = p.enteredB;
    exitScratch.push_back(std::move(e));
  }
  // Erased before the hooks run, so that FindPair already reports the pair as over to Dispatch,
  // which may be further up the call stack.
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return p.a == &cs || p.b == &cs; }),
              pairs.end());
  const size_t end = exitScratch.size();
  for (size_t i = start; i < end; ++i) {
    PendingEvent e = exitScratch[i];  // a copy: hooks may grow the list
    DeliverExit(e);
  }
  exitScratch.resize(start);
}

// The list holds (smaller, larger) serials in sorted order, as the binary search needs; asking for
// (7, 3) looks up (3, 7).
bool WorldImpl::Ignored(uint64_t x, uint64_t y) const {
  if (ignored.empty()) return false;
  auto key = std::minmax(x, y);
  return std::binary_search(ignored.begin(), ignored.end(), std::make_pair(key.first, key.second));
}

// Coarse test on whole Bullet objects, shared by the broad phase and the sweeps. Kind decides
// again for the single volumes, so the layer, body and kinematic rules in the two must agree.
bool WorldImpl::ObjectsMayPair(const ObjectRecord& r0, const ObjectRecord& r1) const {
  // A record stands either for a body with its solids or for one volume; a volume without a body
  // is static and leaves null here.
  const BodyState* body0 = r0.body ? r0.body : (r0.volume ? r0.volume->body : nullptr);
  const BodyState* body1 = r1.body ? r1.body : (r1.volume ? r1.volume->body : nullptr);
  if (body0 && body0 == body1) return false;
  if (r0.volume && r0.volume == r1.volume) return false;
  if ((r0.volume && r0.volume->parked) || (r1.volume && r1.volume->parked)) return false;
  // Bit n of a layer's mask allows layer n, and & 31 keeps index and shift within 0..31. Only the
  // first object's row is read, so the masks must be symmetric for the order not to matter.
  if (!((masks[static_cast<size_t>(r0.layer & 31)] >> (r1.layer & 31)) & 1u)) return false;
  const bool trigger0 = r0.volume && r0.volume->trigger;
  const bool trigger1 = r1.volume && r1.volume->trigger;
  const bool dynamic0 = body0 && !body0->rigidbody->isKinematic_;
  const bool dynamic1 = body1 && !body1->rigidbody->isKinematic_;
  // A trigger needs a body on either side, kinematic or not; two solids need a dynamic one. A
  // kinematic door thus meets a static trigger but not a static wall.
  bool useful = (trigger0 || trigger1) ? (body0 || body1) : (dynamic0 || dynamic1);
  if (!useful) return false;
  // A body without solids has nothing to touch with; its triggers are tested through their own
  // records.
  if (r0.body && r0.body->solids.empty()) return false;
  if (r1.body && r1.body->solids.empty()) return false;
  if (!ignored.empty()) {
    auto each = [](const ObjectRecord& r, auto&& f) {
      if (r.volume) {
        f(r.volume->serial);
      } else {
        for (const ColliderState* s : r.body->solids) f(s->serial);
      }
    };
    bool any = false;
    each(r0, [&](uint64_t x) { each(r1, [&](uint64_t y) { any = any || Ignored(x, y); }); });
    if (any) return false;
  }
  return true;
}

const ObjectRecord* WorldImpl::RecordOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectRecord*>(o->getUserPointer()) : nullptr;
}

// Turns a Bullet child index into a volume. For a body the index is a position in solids, so that
// list must keep the order of the compound's children. Null means there is nothing to report.
ColliderState* WorldImpl::VolumeOf(const ObjectRecord* r, int childIndex) {
  if (!r) return nullptr;
  // A parked or unregistered volume may still show up in a manifold, so it is filtered here.
  if (r->volume) return r->volume->registered && !r->volume->parked ? r->volume : nullptr;
  if (!r->body) return nullptr;
  const auto& solids = r->body->solids;
  if (childIndex < 0) childIndex = 0;
  if (static_cast<size_t>(childIndex) >= solids.size()) return nullptr;
  return solids[static_cast<size_t>(childIndex)];
}

// A volume built into its body's shape takes the body's layer; one with its own object keeps its
// own.
int WorldImpl::LayerOf(const ColliderState& cs) {
  return cs.childIndex >= 0 && cs.body ? cs.body->record.layer : cs.record.layer;
}

// Final word on what two volumes are to each other; the checks run from identity through layers
// and ignored pairs to motion. If either one is a trigger the pair is a trigger pair, even when
// the other is solid.
PairKind WorldImpl::Kind(const ColliderState& a, const ColliderState& b) const {
  if (&a == &b || !a.registered || !b.registered) return PairKind::None;
  if (a.body && a.body == b.body) return PairKind::None;
  int la = LayerOf(a) & 31, lb = LayerOf(b) & 31;
  if (!((masks[static_cast<size_t>(la)] >> lb) & 1u)) return PairKind::None;
  if (Ignored(a.serial, b.serial)) return PairKind::None;
  if (a.trigger || b.trigger) return (a.body || b.body) ? PairKind::Trigger : PairKind::None;
  bool dynA = a.body && !a.body->rigidbody->isKinematic_;
  bool dynB = b.body && !b.body->rigidbody->isKinematic_;
  return (dynA || dynB) ? PairKind::Collision : PairKind::None;
}

// Keeps the first four points and drops the rest, which bounds the index into the fixed array.
void WorldImpl::AddContact(Pair& p, const ContactPoint& cp) {
  if (p.contactCount < Collision::kMaxContacts) p.contacts[static_cast<size_t>(p.contactCount++)] = cp;
}

// Stores the lower serial as side a, so two volumes give the same key at each step whichever comes
// first. The incoming normal points towards x; with serials 9 and 4, y becomes a and the normal is
// flipped to point towards it.
void WorldImpl::AddCurrent(ColliderState* x, ColliderState* y, PairKind kind, const ContactPoint* cp, float order) {
  Pair p;
  p.kind = kind;
  p.order = order;
  ContactPoint oriented;
  if (cp) oriented = *cp;
  if (x->serial < y->serial) {
    p.a = x, p.b = y;
  } else {
    p.a = y, p.b = x;
    oriented.normal = -oriented.normal;
  }
  p.sa = p.a->serial;
  p.sb = p.b->serial;
  if (cp) AddContact(p, oriented);
  current.push_back(p);
}

// Files the narrow phase's contact points as current pairs. Each point is resolved by itself,
// since one manifold between two bodies can cover several pairs of volumes.
void WorldImpl::CollectOverlaps() {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const ObjectRecord* r0 = RecordOf(m->getBody0());
    const ObjectRecord* r1 = RecordOf(m->getBody1());
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderState* c0 = VolumeOf(r0, pt.m_index0);
      ColliderState* c1 = VolumeOf(r1, pt.m_index1);
      if (!c0 || !c1) continue;
      PairKind kind = Kind(*c0, *c1);
      if (kind == PairKind::None) continue;
      const float d = pt.getDistance();
      // Bullet also keeps points for shapes that are close but apart. A trigger needs real overlap
      // or touch (d <= 0), while solids count up to kContactSlop.
      if (kind == PairKind::Trigger ? d > 0 : d > kContactSlop) continue;
      ContactPoint cp;
      cp.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = ToGlm(pt.m_normalWorldOnB);  // from body 1 towards body 0
      cp.separation = d;
      // A manifold's points nearly always belong to one pair: keep them in one entry.
      if (!current.empty() && j > 0) {
        Pair& last = current.back();
        if (last.a == c0 && last.b == c1) {
          AddContact(last, cp);
          continue;
        }
        // The normal points towards c0, which is side b here, so it is turned to point towards a
        // like the stored ones.
        if (last.a == c1 && last.b == c0) {
          cp.normal = -cp.normal;
          AddContact(last, cp);
          continue;
        }
      }
      AddCurrent(c0, c1, kind, &cp);
    }
  }
}

// Sweeps the shape in a straight line without turning it: the end pose, a copy, takes the start's
// rotation.
void WorldImpl::SweepOne(ColliderState& cs, const ObjectRecord& self, const btTransform& from, btTransform to) {
  // Compares squared lengths: 1e-12 stands for a move of 1e-6.
  if ((to.getOrigin() - from.getOrigin()).length2() < 1e-12f) return;
  to.setBasis(from.getBasis());
  SweepCollector cb;
  cb.impl = this;
  cb.self = &self;
  cb.mover = &cs;
  world.convexSweepTest(cs.shape.get(), from, to, cb, 0);
}

// Continuous bodies are swept on any move, others only when they move farther than the extent and
// could skip a volume. With an extent of 0.5, a move of 0.3 is left to the overlap test and 0.8 is
// swept. Beyond kTeleportDistance the move is a jump that crosses nothing.
bool WorldImpl::WantsSweep(const BodyState* b, float moved, float extent) {
  if (moved <= 0 || moved > PhysicsWorld::kTeleportDistance) return false;
  bool continuous = b && b->rigidbody->collisionDetection_ != Rigidbody::CollisionDetection::Discrete;
  return continuous || moved > extent;
}

// Finds what was crossed between prevPose and the present pose, so prevPose must still hold the
// pose from before the step. Volumes with their own objects go first, then the solids inside
// bodies.
void WorldImpl::SweepMovers() {
  for (size_t i = 0; i < volumes.size(); ++i) {
    ColliderState& cs = *volumes[i];
    const btTransform& to = cs.object->getWorldTransform();
    float moved = (to.getOrigin() - cs.prevPose.getOrigin()).length();
    if (WantsSweep(cs.body, moved, cs.minExtent)) SweepOne(cs, cs.record, cs.prevPose, to);
  }
  for (BodyState* b : bodies) {
    const btTransform& now = b->body->getWorldTransform();
    float moved = (now.getOrigin() - b->prevPose.getOrigin()).length();
    if (moved <= 0) continue;
    // A solid's world pose is the body's pose times its local one. The body's record is passed as
    // self so the sweep ignores the compound that contains the solid.
    for (ColliderState* cs : b->solids)
      if (WantsSweep(b, moved, cs->minExtent)) SweepOne(*cs, b->record, b->prevPose * cs->local, now * cs->local);
  }
}

// The one order for pairs: sorting, merging, Diff and FindPair all depend on it.
bool WorldImpl::PairLess(const Pair& x, const Pair& y) {
  return x.sa != y.sa ? x.sa < y.sa : x.sb < y.sb;
}

// A pair can be found by several manifold points and by sweeps. Its entries are folded into one,
// in place, keeping the smallest order (0.4 and 0.7 give 0.4) and as many contacts as fit.
void WorldImpl::SortAndMerge() {
  std::sort(current.begin(), current.end(), PairLess);
  size_t w = 0;
  for (size_t r = 0; r < current.size(); ++r) {
    // Equal pairs are neighbours after the sort, so comparing with the last one written is enough.
    if (w > 0 && current[w - 1].sa == current[r].sa && current[w - 1].sb == current[r].sb) {
      current[w - 1].order = std::min(current[w - 1].order, current[r].order);
      for (int k = 0; k < current[r].contactCount; ++k) AddContact(current[w - 1], current[r].contacts[static_cast<size_t>(k)]);
      continue;
    }
    if (w != r) current[w] = current[r];
    ++w;
  }
  current.resize(w);
}

// Walks the old and new lists side by side; both must be sorted and free of duplicates. Old (1,2),
// (1,5) against new (1,5), (3,4) gives an exit for (1,2), nothing for (1,5) and an enter for
// (3,4).
void WorldImpl::Diff() {
  events.clear();
  size_t i = 0, j = 0;
  auto exit = [&](const Pair& p) {
    // Solid contacts end silently, and a trigger side that never heard the enter hears no exit.
    if (p.kind != PairKind::Trigger || !(p.enteredA || p.enteredB)) return;
    PendingEvent e;
    e.type = PendingEvent::Type::TriggerExit;
    e.sa = p.sa, e.sb = p.sb;
    e.a = Handle<Collider>(p.a->collider);
    e.b = Handle<Collider>(p.b->collider);
    e.toA = p.enteredA, e.toB = p.enteredB;
    events.push_back(std::move(e));
  };
  auto enter = [&](const Pair& p) {
    PendingEvent e;
    e.type = p.kind == PairKind::Trigger ? PendingEvent::Type::TriggerEnter : PendingEvent::Type::CollisionEnter;
    e.sa = p.sa, e.sb = p.sb;
    e.a = Handle<Collider>(p.a->collider);
    e.b = Handle<Collider>(p.b->collider);
    e.order = p.order;
    events.push_back(std::move(e));
  };
  while (i < pairs.size() || j < current.size()) {
    if (j == current.size() || (i < pairs.size() && PairLess(pairs[i], current[j]))) {
      exit(pairs[i++]);
    } else if (i == pairs.size() || PairLess(current[j], pairs[i])) {
      enter(current[j++]);
    } else if (pairs[i].kind != current[j].kind) {  // a volume became (or stopped being) a trigger
      exit(pairs[i++]);
      enter(current[j++]);
    } else {
      // A lasting pair raises no event, but its flags must move to the new entry or its later exit
      // would reach nobody.
      current[j].enteredA = pairs[i].enteredA;
      current[j].enteredB = pairs[i].enteredB;
      ++i, ++j;
    }
  }
  // Swapped before Dispatch runs, because the enters are checked against pairs through FindPair.
  // Both vectors keep their storage for the next step.
  pairs.swap(current);
  current.clear();
  // Exits first, so a volume moving from one trigger into another hears them
  // in that order; then enters by distance along the sweeps, so a bullet
  // that stops at the first volume never hears of the ones behind it.
  // (std::sort with a total order: stable_sort would take a heap buffer each step.)
  std::sort(events.begin(), events.end(), [](const PendingEvent& x, const PendingEvent& y) {
    const bool xExit = x.type == PendingEvent::Type::TriggerExit;
    const bool yExit = y.type == PendingEvent::Type::TriggerExit;
    if (xExit != yExit) return xExit;
    // Exits skip this test and are ordered by serials alone.
    if (!xExit && x.order != y.order) return x.order < y.order;
    return x.sa != y.sa ? x.sa < y.sa : x.sb < y.sb;
  });
}

// Null when the pair has ended. The pointer leads into pairs, which a hook can change by removing
// a volume, so look it up again after each hook.
Pair* WorldImpl::FindPair(uint64_t sa, uint64_t sb) {
  Pair key;
  key.sa = sa, key.sb = sb;
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key, PairLess);
  return it != pairs.end() && it->sa == sa && it->sb == sb ? &*it : nullptr;
}

// Destroying an entity takes its children along, so a pending ancestor counts too.
bool WorldImpl::Gone(const Entity& e) {
  for (const Entity* x = &e; x; x = x->parent())
    if (x->destroyPending()) return true;
  return false;
}

// Calls the hook on the components of the volume's entity, then on those of its body's entity if
// that is another one. A hook may destroy or disable anything, so handles are checked after each
// call; false means the round was cut short.
template <class Call>
bool WorldImpl::CallSide(Collider& self, const Handle<Collider>& selfH, const Handle<Collider>& otherH, bool isExit,
                     Call&& call) {
  Entity* first = &self.entity();
  Entity* second = nullptr;
  if (self.state_ && self.state_->body) {
    Entity* be = &self.state_->body->rigidbody->entity();
    if (be != first) second = be;
  }
  // Taken before the first hook, since a hook on the first entity may destroy the second.
  Handle<Entity> secondH(second);
  // The other volume may already be off (it switched itself off while its own
  // side heard this enter); only a change during this side's calls stops them.
  const bool otherWasOn = otherH && otherH->state_->registered;
  for (Entity* e : {first, second}) {
    if (!e) continue;
    if (e == second && !secondH) return false;
    Handle<Entity> eh(e);
    // Indexed, with the size read afresh each time, because a hook may add or remove components
    // and invalidate iterators.
    for (size_t k = 0; k < e->components().size(); ++k) {
      Component* comp = e->components()[k].get();
      if (!comp->isActiveAndEnabled()) continue;
      Collider* other = otherH.Get();
      if (!other || !selfH) return false;
      call(*comp, *other);
      if (!eh || !selfH || !otherH) return false;
      // Exits go on regardless: RemoveCollider unregisters the volume before it delivers them.
      if (!isExit && (!selfH->state_->registered || (otherWasOn && !otherH->state_->registered))) return false;
    }
  }
  return true;
}

// Asks only that both volumes still exist, not that they are registered. Side b is checked again,
// as a's hooks may have destroyed either.
void WorldImpl::DeliverExit(const PendingEvent& e) {
  Collider* a = e.a.Get();
  Collider* b = e.b.Get();
  if (!a || !b) return;
  auto hook = [](Component& c, Collider& other) { CallGuarded(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); }); };
  if (e.toA) CallSide(*a, e.a, e.b, true, hook);
  if (e.toB && e.a && e.b) CallSide(*e.b.Get(), e.b, e.a, true, hook);
}

// Stricter than the test for exits: both volumes must exist, be registered and have no destruction
// pending. Short-circuiting keeps the null checks ahead of the state_ access.
bool WorldImpl::Deliverable(const PendingEvent& e) {
  Collider* a = e.a.Get();
  Collider* b = e.b.Get();
  if (!a || !b || !a->state_->registered || !b->state_->registered) return false;
  return !Gone(a->entity()) && !Gone(b->entity());
}

// Describes the contact as one side sees it. Stored normals point towards a, so b gets them
// reversed.
Collision WorldImpl::MakeCollision(const Pair& p, bool forA) const {
  Collision col;
  const ColliderState& self = forA ? *p.a : *p.b;
  const ColliderState& other = forA ? *p.b : *p.a;
  col.collider = other.collider;
  col.rigidbody = other.body ? other.body->rigidbody : nullptr;
  col.contactCount = p.contactCount;
  for (int k = 0; k < p.contactCount; ++k) {
    col.contacts[static_cast<size_t>(k)] = p.contacts[static_cast<size_t>(k)];
    if (!forA) col.contacts[static_cast<size_t>(k)].normal = -col.contacts[static_cast<size_t>(k)].normal;
  }
  // Both velocities are taken at this one point; without contacts it falls back to the world's
  // origin.
  btVector3 at = p.contactCount ? ToBt(p.contacts[0].point) : btVector3(0, 0, 0);
  auto pointVelocity = [&](const ColliderState& cs) {
    // A static volume counts as still, and a kinematic body gives its present linear velocity.
    if (!cs.body || cs.body->rigidbody->isKinematic_) {
      return cs.body ? cs.body->body->getLinearVelocity() : btVector3(0, 0, 0);
    }
    btVector3 r = at - cs.body->prevPose.getOrigin();
    // Velocity of a point on a spinning body: linear plus angular cross arm, from the values
    // before the step. A body moving at 10 into a static wall sees 0 - 10, a relative speed of 10.
    return cs.body->preLinear + cs.body->preAngular.cross(r);
  };
  col.relativeVelocity = ToGlm(pointVelocity(other) - pointVelocity(self));
  return col;
}

// Delivers what Diff queued, in its order. Earlier hooks may have removed volumes or pairs, so
// each enter is checked again just before its calls.
void WorldImpl::Dispatch() {
  for (size_t i = 0; i < events.size(); ++i) {
    PendingEvent e = events[i];
    if (e.type == PendingEvent::Type::TriggerExit) {
      DeliverExit(e);
      continue;
    }
    if (!Deliverable(e) || !FindPair(e.sa, e.sb)) continue;
    if (e.type == PendingEvent::Type::TriggerEnter) {
      auto hook = [](Component& c, Collider& other) { CallGuarded(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); }); };
      // Set before the calls: if a hook removes a volume, RemoveCollider sees the flag and sends
      // side a its exit.
      FindPair(e.sa, e.sb)->enteredA = true;
      CallSide(*e.a.Get(), e.a, e.b, false, hook);
      // Side b hears the enter too, whatever side a did in its hook (a bullet
      // switching itself off, a plane breaking up); only b's own volume or
      // entity going away spares it. If a's volume went off, the pair is over
      // already: b hears its exit straight after.
      Collider* a = e.a.Get();
      Collider* b = e.b.Get();
      if (!a || !b || !b->state_->registered || Gone(b->entity())) continue;
      // Looked up afresh, since a's hooks may have erased the pair or shifted the others.
      Pair* p = FindPair(e.sa, e.sb);
      const bool pairOver = p == nullptr;
      if (p) p->enteredB = true;
      CallSide(*b, e.b, e.a, false, hook);
      // When the pair ended, enteredB was still false and RemoveCollider left b out, so its exit
      // is sent from here.
      if (pairOver && e.a && e.b)
        CallSide(*e.b.Get(), e.b, e.a, true, [](Component& c, Collider& other) { CallGuarded(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); }); });
    } else {
      // Both views are built before any hook runs, so b's does not depend on what a's hooks
      // change.
      Collision forA = MakeCollision(*FindPair(e.sa, e.sb), true);
      Collision forB = MakeCollision(*FindPair(e.sa, e.sb), false);
      CallSide(*e.a.Get(), e.a, e.b, false, [&](Component& c, Collider&) { CallGuarded(c, "OnCollisionEnter", [&] { c.OnCollisionEnter(forA); }); });
      // Unlike a trigger enter, a collision is not passed on to b once a's hooks have ended the
      // pair.
      if (!Deliverable(e) || !FindPair(e.sa, e.sb)) continue;
      CallSide(*e.b.Get(), e.b, e.a, false, [&](Component& c, Collider&) { CallGuarded(c, "OnCollisionEnter", [&] { c.OnCollisionEnter(forB); }); });
    }
  }
  events.clear();
}

}  // namespace engine::physics_detail
