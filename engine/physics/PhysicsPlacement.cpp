// Bodies and volumes inside Bullet: shapes, kinds, where each volume lives
// and how poses move between entities and Bullet around a step.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics_detail {

// Position and rotation only. btTransform has no scale, so scale goes into the shapes (BuildShape)
// instead.
btTransform WorldImpl::RigidPose(const Transform& t) {
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// The centre passes through the entity's full transform, so its offset scales with the entity,
// while the result stays rigid. With scale 2 and centre (0, 1, 0), an unrotated volume sits 2
// above its entity.
btTransform WorldImpl::VolumePose(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

// The search starts at the volume's own entity and climbs, so the nearest registered body wins. A
// body that is not registered is passed over and the climb goes on to its ancestors. AddBody and
// RemoveBody rely on this: they flip `registered` first and then reattach the volumes.
BodyState* WorldImpl::FindBody(const Collider& c) {
  for (const Entity* e = &c.entity(); e; e = e->parent())
    if (Rigidbody* rb = e->GetComponent<Rigidbody>())
      if (rb->state_ && rb->state_->registered) return rb->state_.get();
  return nullptr;
}

// Reads the component's fields as they are now, without scale. BuildShape stores the result and
// SyncBefore compares against it to notice edits, so a new field that affects the shape has to be
// added here too.
ShapeParams WorldImpl::ParamsOf(const Collider& c) {
  ShapeParams p;
  p.center = c.center;
  p.trigger = c.isTrigger;
  switch (c.shapeKind()) {
    case Collider::ShapeKind::Box: p.size = static_cast<const BoxCollider&>(c).size; break;
    case Collider::ShapeKind::Sphere: p.size = glm::vec3(static_cast<const SphereCollider&>(c).radius, 0, 0); break;
    case Collider::ShapeKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      p.size = glm::vec3(cap.radius, cap.height, static_cast<float>(cap.direction));
      break;
    }
  }
  return p;
}

// Scale is baked into the dimensions, hence builtScale is part of the test for reuse. Assigning a
// new shape frees the old one, so the caller must then give Bullet the new pointer, as Attach
// does.
void WorldImpl::BuildShape(ColliderState& cs) {
  const Collider& c = *cs.collider;
  glm::vec3 s = glm::abs(c.transform().lossyScale());
  // A volume switched off and on again (a pooled plane's part) keeps its
  // shape: no allocation for what has not changed.
  if (cs.shape && ParamsOf(c) == cs.params && s == cs.builtScale) return;
  cs.params = ParamsOf(c);
  cs.trigger = cs.params.trigger;
  cs.builtScale = s;
  switch (c.shapeKind()) {
    case Collider::ShapeKind::Box: {
      // Bullet wants half sizes. The floor of 1e-4 on the full size keeps a flat or zero-sized box
      // from having no thickness.
      glm::vec3 half = 0.5f * glm::max(static_cast<const BoxCollider&>(c).size * s, glm::vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      float minHalf = std::min({half.x, half.y, half.z});
      // A wall 0.1 thick has a half size of 0.05 and gets a margin of 0.01; from a half size of
      // 0.2 upwards the margin stays at 0.04.
      box->setMargin(std::min(0.04f, 0.2f * minHalf));  // thin walls keep their thickness
      cs.minExtent = minHalf;
      cs.shape = std::move(box);
      break;
    }
    case Collider::ShapeKind::Sphere: {
      // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 under scale (1,
      // 3, 2) gives 1.5.
      float r = std::max(static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z}), 1e-4f);
      cs.shape = std::make_unique<btSphereShape>(r);
      cs.minExtent = r;
      break;
    }
    case Collider::ShapeKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      int axis = std::clamp(cap.direction, 0, 2);
      float axisScale = s[axis];
      // The radius follows the larger scale of the two axes across the capsule. For axis 1 the
      // indices are 2 and 0.
      float perp = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(cap.radius * perp, 1e-4f);
      // Bullet's capsule height leaves out the round ends, while `height` includes them. Height 2
      // with radius 0.5 gives a cylinder of 1; a height below the diameter gives 0, which is a
      // sphere.
      float cylinder = std::max(0.0f, cap.height * axisScale - 2 * r);
      if (axis == 0)
        cs.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 1)
        cs.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        cs.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      cs.minExtent = r;
      break;
    }
  }
}

// q and -q are the same rotation, so the test takes the absolute value of w. The origin's length
// is squared: 1e-12 allows an offset of one millionth of a unit.
bool WorldImpl::IsIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12f && std::abs(t.getRotation().getW()) > 1.0f - 1e-6f;
}

// The result depends on the number of solids and on the placement of a single one, so a change to
// either has to be followed by ApplyBodySettings, or the body keeps pointing at the former shape.
btCollisionShape* WorldImpl::BodyShape(BodyState& b) {
  if (b.solids.empty()) return &b.empty;
  if (b.solids.size() == 1 && IsIdentity(b.solids[0]->local)) return b.solids[0]->shape.get();
  return &b.compound;
}

// Brings the Bullet body in line with the component and its present solids. It can run again at
// any time; ReinsertBody calls it while the body is out of the world, because the kind and shape
// may change here.
void WorldImpl::ApplyBodySettings(BodyState& b) {
  Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  const bool kinematic = rb.isKinematic_;
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  // Without this flag, adding the body to the world would overwrite its gravity with the world's,
  // and useGravity_ would have no effect.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setCollisionShape(BodyShape(b));
  // Removing a child by index leaves the compound's box as it was, and the compound's inertia
  // below is computed from that box.
  if (!b.solids.empty()) b.compound.recalculateLocalAabb();
  if (kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Forced, since a plain setActivationState cannot leave DISABLE_DEACTIVATION. The dynamic
    // branch does the same to let a formerly kinematic body sleep again.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Bullet treats mass 0 as static, so a dynamic body always gets a little mass.
    const float mass = std::max(rb.mass_, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (!b.solids.empty())
      body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a small ball, so a body without solids still turns sanely
    body.setMassProps(mass, inertia);
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  // setMassProps changes only the local inertia; the world-space tensor the solver uses has to be
  // refreshed from it.
  body.updateInertiaTensor();
  body.setGravity(!kinematic && rb.useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
  // Drag is applied after each step (ApplyDrag): Bullet's own (1 - d)^dt form
  // rounds every drag above about 20 to a dead stop in single precision.
  body.setDamping(0, 0);
  const bool continuous = !kinematic && rb.collisionDetection_ != Rigidbody::CollisionDetection::Discrete;
  // The thinnest solid sets the limit. With a smallest half size of 0.1, continuous detection
  // starts once a step moves the body more than 0.05, and it sweeps a sphere of radius 0.05. A
  // threshold of 0 turns it off.
  float extent = 1e9f;
  for (const ColliderState* s : b.solids) extent = std::min(extent, s->minExtent);
  if (continuous && !b.solids.empty()) {
    body.setCcdMotionThreshold(extent * 0.5f);
    body.setCcdSweptSphereRadius(extent * 0.5f);
  } else {
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
  }
}

// The body leaves the world before its settings change and enters again after, which drops its
// pairs and has the filter decide on them anew. The body's own-object volumes are refreshed for
// the same reason.
void WorldImpl::ReinsertBody(BodyState& b) {
  const bool hadPairs = b.inWorld;
  if (b.inWorld) world.removeRigidBody(b.body.get());
  ApplyBodySettings(b);
  world.addRigidBody(b.body.get());
  b.inWorld = true;
  for (ColliderState* v : b.volumes)
    if (v->objectInWorld && !v->parked) world.refreshBroadphaseProxy(v->object.get());
  // An awake body finds its pairs again by itself; a sleeping one needs help.
  if (hadPairs && !b.body->isActive()) pairsRebuilt = true;
}

// The state and the Bullet body are made once and kept for later calls. A call for a body already
// registered does nothing. Velocities are cleared on each entry, so a body switched on again
// starts at rest.
void WorldImpl::AddBody(Rigidbody& rb) {
  if (!rb.state_) {
    rb.state_ = std::make_unique<BodyState>();
    BodyState& b = *rb.state_;
    b.rigidbody = &rb;
    b.record.body = &b;
    // Mass 1 and the empty shape are placeholders; ReinsertBody below puts in the real values
    // before the body enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b.empty);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.record);
    b.body->setSleepingThresholds(0.8f, 1.0f);  // Bullet's defaults: piles of debris settle and sleep
  }
  BodyState& b = *rb.state_;
  if (b.registered) return;
  b.registered = true;
  b.record.layer = rb.entity().layer;
  btTransform pose = RigidPose(rb.transform());
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->forceActivationState(ACTIVE_TAG);
  b.prevPose = b.stepPrev = b.stepCur = pose;
  // Counts the present pose as already written, so the next SyncBefore does not take the entity's
  // placement for a move by code.
  b.writtenChange = rb.transform().changeCount();
  bodies.push_back(&b);
  ReinsertBody(b);
  // Volumes already in the world below this body now move with it.
  std::vector<Collider*>& below = collidersScratch;
  below.clear();
  // The list also holds volumes under a nested body. The FindBody test leaves those alone and
  // picks the ones whose nearest body is now this one, including any that belonged to a body
  // further up.
  rb.entity().GetComponentsInChildren<Collider>(below);
  for (Collider* c : below)
    if (c->state_ && c->state_->registered && FindBody(*c) == &b) Reattach(*c->state_);
  below.clear();
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
  if (!rb.state_ || !rb.state_->registered) return;
  BodyState& b = *rb.state_;
  // Cleared before the volumes are reattached: FindBody then skips this body, and Detach does not
  // put it back into the world as each solid leaves.
  b.registered = false;
  if (b.inWorld) world.removeRigidBody(b.body.get());
  b.inWorld = false;
  bodies.erase(std::find(bodies.begin(), bodies.end(), &b));
  std::vector<ColliderState*>& attached = statesScratch;
  // A copy, because each Reattach edits `solids` or `volumes`. The volumes go to the next
  // registered body above, or become static when there is none.
  attached.assign(b.solids.begin(), b.solids.end());
  attached.insert(attached.end(), b.volumes.begin(), b.volumes.end());
  for (ColliderState* cs : attached) Reattach(*cs);
  attached.clear();
}

// Chooses between two homes. A solid with a body becomes a child of the body's compound; a trigger
// or a static volume gets its own collision object. The volume must be detached beforehand, since
// it is appended to the lists without a check for duplicates.
void WorldImpl::Attach(ColliderState& cs) {
  Collider& c = *cs.collider;
  BodyState* b = FindBody(c);
  cs.body = b;
  cs.seenParent = c.transform().parent();
  cs.seenChange = c.transform().changeCount();
  BuildShape(cs);
  if (b && !cs.trigger) {
    // Its own object, parked when it was a volume, would keep the shape just replaced.
    Release(cs);
    // The volume's pose as seen from the body: a body at (0, 1, 0) and a volume at (0, 3, 0), both
    // unrotated, give (0, 2, 0).
    cs.local = RigidPose(b->rigidbody->transform()).inverse() * VolumePose(c);
    // The new child goes to the end of both the compound and `solids`, so the index is the same in
    // both. Detach and VolumeOf-style lookups by child index depend on that match.
    cs.childIndex = b->compound.getNumChildShapes();
    b->compound.addChildShape(cs.local, cs.shape.get());
    b->solids.push_back(&cs);
    ReinsertBody(*b);
    return;
  }
  if (!cs.object) {
    cs.object = std::make_unique<btCollisionObject>();
    cs.object->setUserPointer(&cs.record);
  }
  btCollisionObject& o = *cs.object;
  o.setCollisionShape(cs.shape.get());
  // A body's trigger is moved along by code, so it is kinematic and never sleeps. A static volume
  // can sleep between the steps in which it changes.
  int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (cs.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  btTransform pose = VolumePose(c);
  o.setWorldTransform(pose);
  o.setInterpolationWorldTransform(pose);
  cs.prevPose = pose;
  cs.record.layer = c.entity().layer;
  o.forceActivationState(b ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  cs.parked = false;
  if (cs.objectInWorld) {
    world.updateSingleAabb(&o);  // back from the parking place: a jump, so the broadphase looks for pairs
  } else {
    world.addCollisionObject(&o);
    cs.objectInWorld = true;
  }
  volumes.push_back(&cs);
  if (b) b->volumes.push_back(&cs);
  if (!b) movedStatics.push_back(&cs);  // tested against sleeping neighbours in its first step
}

// Undoes Attach for either home. Own objects are parked rather than removed, so objectInWorld
// stays true and the next Attach can reuse them. A volume already parked only has its body link
// cleared.
void WorldImpl::Detach(ColliderState& cs) {
  BodyState* b = cs.body;
  if (cs.childIndex >= 0 && b) {
    int i = cs.childIndex;
    b->compound.removeChildShapeByIndex(i);  // Bullet moves the last child into the hole
    ColliderState* last = b->solids.back();
    // Mirrors Bullet's swap: taking A out of A, B, C leaves C, B. When the volume is itself the
    // last one, `last` is the same volume, so its childIndex may be set to -1 only after this.
    b->solids[static_cast<size_t>(i)] = last;
    last->childIndex = i;
    b->solids.pop_back();
    cs.childIndex = -1;
    if (b->registered) ReinsertBody(*b);
  } else if (cs.objectInWorld && !cs.parked) {
    Park(cs);
    volumes.erase(std::find(volumes.begin(), volumes.end(), &cs));
    if (b) b->volumes.erase(std::find(b->volumes.begin(), b->volumes.end(), &cs));
    movedStatics.erase(std::remove(movedStatics.begin(), movedStatics.end(), &cs), movedStatics.end());
  }
  cs.body = nullptr;
}

// The object stays in Bullet but loses its pairs, moves far below the origin and sleeps, so steps
// spend little on it.
void WorldImpl::Park(ColliderState& cs) {
  btCollisionObject& o = *cs.object;
  cs.parked = true;
  world.getPairCache()->removeOverlappingPairsContainingProxy(o.getBroadphaseHandle(), &dispatcher);
  // Spread out, so parked volumes do not overlap each other in the broadphase.
  btTransform far(btQuaternion::getIdentity(), btVector3(static_cast<float>(cs.serial % 4096) * 50.0f, -1.0e5f,
                                                         static_cast<float>(cs.serial / 4096) * 50.0f));
  o.setWorldTransform(far);
  o.forceActivationState(ACTIVE_TAG);
  world.updateSingleAabb(&o);
  o.forceActivationState(ISLAND_SLEEPING);
}

// Only leaves the world: the object itself stays allocated, and a later Attach adds it again. Does
// nothing when the object is not in the world.
void WorldImpl::Release(ColliderState& cs) {
  if (!cs.objectInWorld) return;
  world.removeCollisionObject(cs.object.get());
  cs.objectInWorld = false;
  cs.parked = false;
}

// Detach comes first because it needs the old body and slot, which Attach overwrites. The shape is
// kept if its parameters and scale are unchanged.
void WorldImpl::Reattach(ColliderState& cs) {
  Detach(cs);
  Attach(cs);
}

// State and serial are made once per component and survive removal. The record points back to the
// state, so Bullet's user pointer leads to the volume.
void WorldImpl::AddCollider(Collider& c) {
  SerialOf(c);
  if (!c.state_) {
    c.state_ = std::make_unique<ColliderState>();
    c.state_->collider = &c;
    c.state_->serial = c.serial_;
    c.state_->record.volume = c.state_.get();
  }
  ColliderState& cs = *c.state_;
  if (cs.registered) return;
  cs.registered = true;
  Attach(cs);
}

// Each refresh makes the object's broadphase proxy anew, so the filter is asked again about every
// overlap. The flag makes the next step test sleeping pairs as well.
void WorldImpl::RefreshAllProxies() {
  pairsRebuilt = true;
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) world.refreshBroadphaseProxy(objects[i]);
}

// A solid shares its body's object with the other solids, so two volumes can give the same result;
// RefreshPair returns early in that case. Parked volumes count as having none.
btCollisionObject* WorldImpl::ObjectOf(ColliderState& cs) {
  if (!cs.registered) return nullptr;
  if (cs.objectInWorld && !cs.parked) return cs.object.get();
  if (cs.childIndex >= 0 && cs.body && cs.body->inWorld) return cs.body->body.get();
  return nullptr;
}

void WorldImpl::RefreshPair(ColliderState& a, ColliderState& b) {
  btCollisionObject* oa = ObjectOf(a);
  btCollisionObject* ob = ObjectOf(b);
  if (!oa || !ob || oa == ob) return;
  btBroadphaseProxy* pa = oa->getBroadphaseHandle();
  btBroadphaseProxy* pb = ob->getBroadphaseHandle();
  btOverlappingPairCache* cache = world.getPairCache();
  // Removal comes before the overlap test, so a pair that is no longer allowed goes away in either
  // case, along with its cached contacts.
  cache->removeOverlappingPair(pa, pb, &dispatcher);
  if (!TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) return;
  // A body asleep on a solid it may no longer touch (or now may) must feel that at the next step.
  if (!a.trigger && !b.trigger)
    for (btCollisionObject* o : {oa, ob})
      if (!o->isStaticOrKinematicObject()) o->activate(true);
  // Allowed again: the broadphase would only find it when one of them moves.
  cache->addOverlappingPair(pa, pb);  // the filter decides, as for any new pair
}

// Carries changes made by code into Bullet before a step: layers, volume fields, then poses.
// Bodies go first, then own-object volumes. The poses saved here are the starting points for the
// step.
void WorldImpl::SyncBefore() {
  for (BodyState* b : bodies) {
    btRigidBody& body = *b->body;
    Transform& t = b->rigidbody->transform();
    b->prevPose = body.getWorldTransform();
    if (b->rigidbody->entity().layer != b->record.layer) {
      // The record is updated before the refresh, as the filter may be asked during it.
      b->record.layer = b->rigidbody->entity().layer;
      world.refreshBroadphaseProxy(&body);
      if (!body.isActive()) pairsRebuilt = true;
    }
    // Volumes whose fields were changed by code are rebuilt (no events: the pairs stay).
    for (size_t i = 0; i < b->solids.size();) {
      ColliderState& cs = *b->solids[i];
      if (ParamsOf(*cs.collider) == cs.params) {
        ++i;
        continue;
      }
      Reattach(cs);  // the last solid fills slot i: look at it next
    }
    // SyncAfter and Interpolate store the count after their own writes, so a different count means
    // someone else moved the entity.
    const bool moved = t.changeCount() != b->writtenChange;
    if (moved) {
      btTransform pose = RigidPose(t);
      // For a kinematic body the interpolation pose stays at the old place: Bullet derives the
      // body's velocity from the difference, which lets it push what it meets.
      body.setWorldTransform(pose);
      b->writtenChange = t.changeCount();
      if (!b->rigidbody->isKinematic_) {
        // Moved by code: a teleport, not a motion.
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
        b->prevPose = b->stepPrev = b->stepCur = pose;
      } else {
        b->rigidbody->kinematicSleeping_ = false;
        // A teleported kinematic body must not hit what it touches with the jump's speed.
        if ((pose.getOrigin() - b->prevPose.getOrigin()).length() > PhysicsWorld::kTeleportDistance)
          body.setInterpolationWorldTransform(pose);
      }
      bool childrenMoved = false;
      for (size_t i = 0; i < b->solids.size(); ++i) {
        ColliderState& cs = *b->solids[i];
        const Transform& ct = cs.collider->transform();
        if (ct.changeCount() == cs.seenChange) continue;
        cs.seenChange = ct.changeCount();
        // Moving the body also touches its children's transforms, so a changed count alone proves
        // nothing; the placement relative to the body is what matters.
        btTransform local = pose.inverse() * VolumePose(*cs.collider);
        if (!(local == cs.local)) {
          cs.local = local;
          // `false` puts off recomputing the compound's box, which is done once after the loop.
          b->compound.updateChildTransform(static_cast<int>(i), local, false);
          childrenMoved = true;
        }
      }
      if (childrenMoved) {
        b->compound.recalculateLocalAabb();
        if (b->solids.size() == 1) ReinsertBody(*b);  // it may have left (or reached) the centre
      }
    }
    if (!b->rigidbody->isKinematic_) {
      b->preLinear = body.getLinearVelocity();
      b->preAngular = body.getAngularVelocity();
    } else {
      b->preLinear = b->preAngular = btVector3(0, 0, 0);
    }
  }
  // Volumes with their own object follow their entities. Index walk: a
  // re-parented volume may move to a compound and leave this list.
  for (size_t i = 0; i < volumes.size(); ++i) {
    ColliderState& cs = *volumes[i];
    btCollisionObject& o = *cs.object;
    cs.prevPose = o.getWorldTransform();
    const Transform& t = cs.collider->transform();
    if (cs.collider->entity().layer != cs.record.layer) {
      cs.record.layer = cs.collider->entity().layer;
      world.refreshBroadphaseProxy(&o);
      if (!cs.body && std::find(movedStatics.begin(), movedStatics.end(), &cs) == movedStatics.end())
        movedStatics.push_back(&cs);  // awake for this step, so sleeping neighbours are tested
    }
    const bool moved = t.changeCount() != cs.seenChange;
    if (!moved && ParamsOf(*cs.collider) == cs.params) continue;
    if (!(ParamsOf(*cs.collider) == cs.params) || t.parent() != cs.seenParent ||
        glm::abs(t.lossyScale()) != cs.builtScale) {
      btTransform prev = cs.prevPose;
      Reattach(cs);
      cs.prevPose = prev;
      // Reattach appends the volume at the end, so another one may now be in slot i. Stepping back
      // makes the loop visit that slot again; at i = 0 the unsigned index wraps and the increment
      // brings it back to 0.
      if (i < volumes.size() && volumes[i] != &cs) --i;  // it left this slot; look at the newcomer
      continue;
    }
    cs.seenChange = t.changeCount();
    btTransform pose = VolumePose(*cs.collider);
    o.setWorldTransform(pose);
    if (!cs.body) {
      world.updateSingleAabb(&o);
      if (std::find(movedStatics.begin(), movedStatics.end(), &cs) == movedStatics.end()) movedStatics.push_back(&cs);
    }
  }
  // Detach takes leaving volumes off this list, so the entries here still have their own object.
  for (ColliderState* cs : movedStatics) cs->object->setActivationState(ACTIVE_TAG);
}

// Carries the step's results back to the entities. Kinematic bodies are skipped, as their entities
// lead and Bullet follows.
void WorldImpl::SyncAfter() {
  for (BodyState* b : bodies) {
    if (b->rigidbody->isKinematic_) continue;
    btRigidBody& body = *b->body;
    ApplyDrag(*b);
    b->stepPrev = b->prevPose;
    b->stepCur = body.getWorldTransform();
    // A body that did not move writes nothing, so its entity's change count stays still and
    // nothing that watches it has to react.
    if (!(b->stepCur == b->prevPose)) {
      Transform& t = b->rigidbody->transform();
      t.SetPositionAndRotation(ToGlm(b->stepCur.getOrigin()), ToGlm(b->stepCur.getRotation()));
      b->writtenChange = t.changeCount();
    }
  }
  // Static volumes sleep again, so resting bodies beside them cost nothing.
  for (ColliderState* cs : movedStatics) cs->object->setActivationState(ISLAND_SLEEPING);
  movedStatics.clear();
}

// With a step of 0.02, drag 1 keeps about 98% of the speed and drag 50 keeps half. The factor
// stays above 0, so strong drag slows a body without reversing it. Sleeping bodies are left alone.
void WorldImpl::ApplyDrag(BodyState& b) {
  btRigidBody& body = *b.body;
  if (!body.isActive()) return;
  const Rigidbody& rb = *b.rigidbody;
  if (rb.drag_ > 0) body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + rb.drag_ * fixedStep)));
  if (rb.angularDrag_ > 0)
    body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + rb.angularDrag_ * fixedStep)));
}

// Writes only to the entities; the Bullet bodies keep their step poses, so the smoothing never
// feeds back into the simulation.
void WorldImpl::Interpolate() {
  // Folds the time left over into one step: 0.05 with a step of 0.02 becomes 0.01, so alpha is
  // 0.5.
  if (accumulator >= fixedStep) accumulator = std::fmod(accumulator, static_cast<double>(fixedStep));
  if (accumulator < 0) accumulator = 0;
  const float alpha = static_cast<float>(accumulator / fixedStep);
  for (BodyState* b : bodies) {
    Rigidbody& rb = *b->rigidbody;
    if (rb.isKinematic_ || rb.interpolation_ == Rigidbody::Interpolation::None || !b->body->isActive()) continue;
    Transform& t = rb.transform();
    if (t.changeCount() != b->writtenChange) continue;  // moved by code since the step: leave it
    glm::vec3 p;
    glm::quat q;
    if (rb.interpolation_ == Rigidbody::Interpolation::Interpolate) {
      // Blends the last two step poses, so what is shown trails the simulation by up to one step.
      // The other mode runs ahead from the latest pose by the current velocity and holds the
      // rotation.
      p = glm::mix(ToGlm(b->stepPrev.getOrigin()), ToGlm(b->stepCur.getOrigin()), alpha);
      q = glm::slerp(ToGlm(b->stepPrev.getRotation()), ToGlm(b->stepCur.getRotation()), alpha);
    } else {
      p = ToGlm(b->stepCur.getOrigin() + b->body->getLinearVelocity() * static_cast<float>(accumulator));
      q = ToGlm(b->stepCur.getRotation());
    }
    t.SetPositionAndRotation(p, q);
    // Marks the smoothed pose as our own write; otherwise the next SyncBefore would take it for a
    // teleport and move the body there.
    b->writtenChange = t.changeCount();
  }
}

void WorldImpl::SetGravity(const glm::vec3& g) {
  gravity = g;
  world.setGravity(ToBt(g));
  for (BodyState* b : bodies) {
    Rigidbody& rb = *b->rigidbody;
    // Bodies ignore the world's gravity (see ApplyBodySettings), so each is given its own, under
    // the same condition as there.
    b->body->setGravity(!rb.isKinematic_ && rb.useGravity_ ? ToBt(g) : btVector3(0, 0, 0));
    // A sleeping body would not feel the new gravity until something else woke it.
    b->body->activate(true);
  }
}

}  // namespace engine::physics_detail
