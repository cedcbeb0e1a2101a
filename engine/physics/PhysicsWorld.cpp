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

namespace {

constexpr float kContactSlop = 0.005f;  // solid contacts count while this close
constexpr float kDefaultFixedStep = 0.02f;

}  // namespace

// Bullet asks this before it makes a broadphase pair: the layer matrix, the
// pair exclusions and the event rules decide, so useless pairs never cost a test.
struct PairFilter : btOverlapFilterCallback {
  struct WorldImpl* world = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct WorldImpl {
  explicit WorldImpl(Engine& e) : engine(e) {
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
  ~WorldImpl() { world.getPairCache()->setOverlapFilterCallback(nullptr); }

  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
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
  uint64_t steps = 0;
  double accumulator = 0;  // mirrors the frame loop's fixed-step accumulator, for interpolation
  float fixedStep = kDefaultFixedStep;

  // Placement -------------------------------------------------------------

  static btTransform RigidPose(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
  }
  static btTransform VolumePose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
  }

  static BodyState* FindBody(const Collider& c) {
    for (const Entity* e = &c.entity(); e; e = e->parent())
      if (Rigidbody* rb = e->GetComponent<Rigidbody>())
        if (rb->state_ && rb->state_->registered) return rb->state_.get();
    return nullptr;
  }

  static ShapeParams ParamsOf(const Collider& c) {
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

  static void BuildShape(ColliderState& cs) {
    const Collider& c = *cs.collider;
    cs.params = ParamsOf(c);
    cs.trigger = cs.params.trigger;
    glm::vec3 s = glm::abs(c.transform().lossyScale());
    cs.builtScale = s;
    switch (c.shapeKind()) {
      case Collider::ShapeKind::Box: {
        glm::vec3 half = 0.5f * glm::max(static_cast<const BoxCollider&>(c).size * s, glm::vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        float minHalf = std::min({half.x, half.y, half.z});
        box->setMargin(std::min(0.04f, 0.2f * minHalf));  // thin walls keep their thickness
        cs.minExtent = minHalf;
        cs.shape = std::move(box);
        break;
      }
      case Collider::ShapeKind::Sphere: {
        float r = std::max(static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z}), 1e-4f);
        cs.shape = std::make_unique<btSphereShape>(r);
        cs.minExtent = r;
        break;
      }
      case Collider::ShapeKind::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        int axis = std::clamp(cap.direction, 0, 2);
        float axisScale = s[axis];
        float perp = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(cap.radius * perp, 1e-4f);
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

  // Bodies ----------------------------------------------------------------

  static bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::abs(t.getRotation().getW()) > 1.0f - 1e-6f;
  }
  // A body with one centred solid uses that shape itself: Bullet's continuous
  // detection only works for convex body shapes, not compounds.
  static btCollisionShape* BodyShape(BodyState& b) {
    if (b.solids.empty()) return &b.empty;
    if (b.solids.size() == 1 && IsIdentity(b.solids[0]->local)) return b.solids[0]->shape.get();
    return &b.compound;
  }

  void ApplyBodySettings(BodyState& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic_;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setCollisionShape(BodyShape(b));
    if (!b.solids.empty()) b.compound.recalculateLocalAabb();
    if (kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      const float mass = std::max(rb.mass_, 1e-6f);
      btVector3 inertia(0, 0, 0);
      if (!b.solids.empty())
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
      else
        inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a small ball, so a body without solids still turns sanely
      body.setMassProps(mass, inertia);
      if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
    body.setGravity(!kinematic && rb.useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
    // Drag is applied after each step (ApplyDrag): Bullet's own (1 - d)^dt form
    // rounds every drag above about 20 to a dead stop in single precision.
    body.setDamping(0, 0);
    const bool continuous = !kinematic && rb.collisionDetection_ != Rigidbody::CollisionDetection::Discrete;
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

  // Re-enters the body so that Bullet picks up a new shape or kind.
  void ReinsertBody(BodyState& b) {
    if (b.inWorld) world.removeRigidBody(b.body.get());
    ApplyBodySettings(b);
    world.addRigidBody(b.body.get());
    b.inWorld = true;
    for (ColliderState* v : b.volumes)
      if (v->objectInWorld) world.refreshBroadphaseProxy(v->object.get());
  }

  void AddBody(Rigidbody& rb) {
    if (!rb.state_) {
      rb.state_ = std::make_unique<BodyState>();
      BodyState& b = *rb.state_;
      b.rigidbody = &rb;
      b.record.body = &b;
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b.empty);
      b.body = std::make_unique<btRigidBody>(info);
      b.body->setUserPointer(&b.record);
      b.body->setSleepingThresholds(0.2f, 0.2f);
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
    b.writtenChange = rb.transform().changeCount();
    bodies.push_back(&b);
    ReinsertBody(b);
    // Volumes already in the world below this body now move with it.
    std::vector<Collider*> below;
    rb.entity().GetComponentsInChildren<Collider>(below);
    for (Collider* c : below)
      if (c->state_ && c->state_->registered && FindBody(*c) == &b) Reattach(*c->state_);
  }

  void RemoveBody(Rigidbody& rb) {
    if (!rb.state_ || !rb.state_->registered) return;
    BodyState& b = *rb.state_;
    b.registered = false;
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    bodies.erase(std::find(bodies.begin(), bodies.end(), &b));
    std::vector<ColliderState*> attached = b.solids;
    attached.insert(attached.end(), b.volumes.begin(), b.volumes.end());
    for (ColliderState* cs : attached) Reattach(*cs);
  }

  // Volumes ---------------------------------------------------------------

  void Attach(ColliderState& cs) {
    Collider& c = *cs.collider;
    BodyState* b = FindBody(c);
    cs.body = b;
    cs.seenParent = c.transform().parent();
    cs.seenChange = c.transform().changeCount();
    BuildShape(cs);
    if (b && !cs.trigger) {
      cs.local = RigidPose(b->rigidbody->transform()).inverse() * VolumePose(c);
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

  void Detach(ColliderState& cs) {
    BodyState* b = cs.body;
    if (cs.childIndex >= 0 && b) {
      int i = cs.childIndex;
      b->compound.removeChildShapeByIndex(i);  // Bullet moves the last child into the hole
      ColliderState* last = b->solids.back();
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

  void Park(ColliderState& cs) {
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

  // Takes the volume's object out of Bullet for good (the component is going away).
  void Release(ColliderState& cs) {
    if (!cs.objectInWorld) return;
    world.removeCollisionObject(cs.object.get());
    cs.objectInWorld = false;
    cs.parked = false;
  }

  // Moves a volume to the representation its current body asks for; no events.
  void Reattach(ColliderState& cs) {
    Detach(cs);
    Attach(cs);
  }

  uint64_t nextSerial = 0;
  uint64_t SerialOf(Collider& c) {
    if (c.serial_ == 0) c.serial_ = ++nextSerial;
    return c.serial_;
  }

  void AddCollider(Collider& c) {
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

  // Ends the volume's overlaps (exit calls, unless `silent`) and takes it out of Bullet.
  void RemoveCollider(Collider& c, bool silent) {
    if (!c.state_ || !c.state_->registered) return;
    ColliderState& cs = *c.state_;
    cs.registered = false;
    Detach(cs);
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
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return p.a == &cs || p.b == &cs; }),
                pairs.end());
    const size_t end = exitScratch.size();
    for (size_t i = start; i < end; ++i) {
      PendingEvent e = exitScratch[i];  // a copy: hooks may grow the list
      DeliverExit(e);
    }
    exitScratch.resize(start);
  }

  // Filtering -------------------------------------------------------------

  bool Ignored(uint64_t x, uint64_t y) const {
    if (ignored.empty()) return false;
    auto key = std::minmax(x, y);
    return std::binary_search(ignored.begin(), ignored.end(), std::make_pair(key.first, key.second));
  }

  // Whether two Bullet objects could ever give an event or a contact.
  bool ObjectsMayPair(const ObjectRecord& r0, const ObjectRecord& r1) const {
    const BodyState* body0 = r0.body ? r0.body : (r0.volume ? r0.volume->body : nullptr);
    const BodyState* body1 = r1.body ? r1.body : (r1.volume ? r1.volume->body : nullptr);
    if (body0 && body0 == body1) return false;
    if (r0.volume && r0.volume == r1.volume) return false;
    if ((r0.volume && r0.volume->parked) || (r1.volume && r1.volume->parked)) return false;
    if (!((masks[static_cast<size_t>(r0.layer & 31)] >> (r1.layer & 31)) & 1u)) return false;
    const bool trigger0 = r0.volume && r0.volume->trigger;
    const bool trigger1 = r1.volume && r1.volume->trigger;
    const bool dynamic0 = body0 && !body0->rigidbody->isKinematic_;
    const bool dynamic1 = body1 && !body1->rigidbody->isKinematic_;
    bool useful = (trigger0 || trigger1) ? (body0 || body1) : (dynamic0 || dynamic1);
    if (!useful) return false;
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

  static const ObjectRecord* RecordOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectRecord*>(o->getUserPointer()) : nullptr;
  }

  static ColliderState* VolumeOf(const ObjectRecord* r, int childIndex) {
    if (!r) return nullptr;
    if (r->volume) return r->volume->registered && !r->volume->parked ? r->volume : nullptr;
    if (!r->body) return nullptr;
    const auto& solids = r->body->solids;
    if (childIndex < 0) childIndex = 0;
    if (static_cast<size_t>(childIndex) >= solids.size()) return nullptr;
    return solids[static_cast<size_t>(childIndex)];
  }

  static int LayerOf(const ColliderState& cs) { return cs.childIndex >= 0 && cs.body ? cs.body->record.layer : cs.record.layer; }

  PairKind Kind(const ColliderState& a, const ColliderState& b) const {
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

  void RefreshAllProxies() {
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) world.refreshBroadphaseProxy(objects[i]);
  }

  void RefreshObjectOf(ColliderState& cs) {
    if (cs.objectInWorld)
      world.refreshBroadphaseProxy(cs.object.get());
    else if (cs.body && cs.body->inWorld)
      world.refreshBroadphaseProxy(cs.body->body.get());
  }

  // The step ------------------------------------------------------------------

  void SyncBefore() {
    for (BodyState* b : bodies) {
      btRigidBody& body = *b->body;
      Transform& t = b->rigidbody->transform();
      b->prevPose = body.getWorldTransform();
      if (b->rigidbody->entity().layer != b->record.layer) {
        b->record.layer = b->rigidbody->entity().layer;
        world.refreshBroadphaseProxy(&body);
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
      const bool moved = t.changeCount() != b->writtenChange;
      if (moved) {
        btTransform pose = RigidPose(t);
        body.setWorldTransform(pose);
        b->writtenChange = t.changeCount();
        if (!b->rigidbody->isKinematic_) {
          // Moved by code: a teleport, not a motion.
          body.setInterpolationWorldTransform(pose);
          body.activate(true);
          b->prevPose = b->stepPrev = b->stepCur = pose;
        } else {
          b->rigidbody->kinematicSleeping_ = false;
        }
        bool childrenMoved = false;
        for (size_t i = 0; i < b->solids.size(); ++i) {
          ColliderState& cs = *b->solids[i];
          const Transform& ct = cs.collider->transform();
          if (ct.changeCount() == cs.seenChange) continue;
          cs.seenChange = ct.changeCount();
          btTransform local = pose.inverse() * VolumePose(*cs.collider);
          if (!(local == cs.local)) {
            cs.local = local;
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
      }
      const bool moved = t.changeCount() != cs.seenChange;
      if (!moved && ParamsOf(*cs.collider) == cs.params) continue;
      if (!(ParamsOf(*cs.collider) == cs.params) || t.parent() != cs.seenParent ||
          glm::abs(t.lossyScale()) != cs.builtScale) {
        btTransform prev = cs.prevPose;
        Reattach(cs);
        cs.prevPose = prev;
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
    for (ColliderState* cs : movedStatics) cs->object->setActivationState(ACTIVE_TAG);
  }

  void SyncAfter() {
    for (BodyState* b : bodies) {
      if (b->rigidbody->isKinematic_) continue;
      btRigidBody& body = *b->body;
      ApplyDrag(*b);
      b->stepPrev = b->prevPose;
      b->stepCur = body.getWorldTransform();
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

  // One step multiplies the velocities by 1 / (1 + drag dt).
  void ApplyDrag(BodyState& b) {
    btRigidBody& body = *b.body;
    if (!body.isActive()) return;
    const Rigidbody& rb = *b.rigidbody;
    if (rb.drag_ > 0) body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + rb.drag_ * fixedStep)));
    if (rb.angularDrag_ > 0)
      body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + rb.angularDrag_ * fixedStep)));
  }

  static void AddContact(Pair& p, const ContactPoint& cp) {
    if (p.contactCount < Collision::kMaxContacts) p.contacts[static_cast<size_t>(p.contactCount++)] = cp;
  }

  // Adds (a, b) to this step's set; contact normals point towards `a` as given.
  void AddCurrent(ColliderState* x, ColliderState* y, PairKind kind, const ContactPoint* cp, float order = 0) {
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

  void CollectOverlaps() {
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

  struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    WorldImpl* impl = nullptr;
    const ObjectRecord* self = nullptr;
    ColliderState* mover = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const ObjectRecord* r = RecordOf(o);
      return r && r != self && impl->ObjectsMayPair(*self, *r);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderState* other = VolumeOf(RecordOf(r.m_hitCollisionObject), child);
      if (!other) return m_closestHitFraction;
      PairKind kind = impl->Kind(*mover, *other);
      if (kind == PairKind::None) return m_closestHitFraction;
      ContactPoint cp;
      cp.point = ToGlm(r.m_hitPointLocal);
      btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      cp.normal = ToGlm(normal);  // the hit surface's normal, towards the mover
      impl->AddCurrent(mover, other, kind, &cp, r.m_hitFraction);
      return m_closestHitFraction;  // keep collecting: every volume crossed counts
    }
  };

  void SweepOne(ColliderState& cs, const ObjectRecord& self, const btTransform& from, btTransform to) {
    if ((to.getOrigin() - from.getOrigin()).length2() < 1e-12f) return;
    to.setBasis(from.getBasis());
    SweepCollector cb;
    cb.impl = this;
    cb.self = &self;
    cb.mover = &cs;
    world.convexSweepTest(cs.shape.get(), from, to, cb, 0);
  }

  static bool WantsSweep(const BodyState* b, float moved, float extent) {
    bool continuous = b && b->rigidbody->collisionDetection_ != Rigidbody::CollisionDetection::Discrete;
    return moved > 0 && (continuous || moved > extent);
  }

  // Volumes that moved farther than their own size are swept from their last
  // pose: Bullet's continuous detection stops solids but ignores triggers.
  void SweepMovers() {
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
      for (ColliderState* cs : b->solids)
        if (WantsSweep(b, moved, cs->minExtent)) SweepOne(*cs, b->record, b->prevPose * cs->local, now * cs->local);
    }
  }

  static bool PairLess(const Pair& x, const Pair& y) { return x.sa != y.sa ? x.sa < y.sa : x.sb < y.sb; }

  void SortAndMerge() {
    std::sort(current.begin(), current.end(), PairLess);
    size_t w = 0;
    for (size_t r = 0; r < current.size(); ++r) {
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

  void Diff() {
    events.clear();
    size_t i = 0, j = 0;
    auto exit = [&](const Pair& p) {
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
        current[j].enteredA = pairs[i].enteredA;
        current[j].enteredB = pairs[i].enteredB;
        ++i, ++j;
      }
    }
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
      if (!xExit && x.order != y.order) return x.order < y.order;
      return x.sa != y.sa ? x.sa < y.sa : x.sb < y.sb;
    });
  }

  Pair* FindPair(uint64_t sa, uint64_t sb) {
    Pair key;
    key.sa = sa, key.sb = sb;
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key, PairLess);
    return it != pairs.end() && it->sa == sa && it->sb == sb ? &*it : nullptr;
  }

  static bool Gone(const Entity& e) {
    for (const Entity* x = &e; x; x = x->parent())
      if (x->destroyPending()) return true;
    return false;
  }

  // Calls the hook on every active, enabled component of the volume's entity
  // and of its body's entity. False once the event must not go on.
  template <class Call>
  static bool CallSide(Collider& self, const Handle<Collider>& selfH, const Handle<Collider>& otherH, bool isExit,
                       Call&& call) {
    Entity* first = &self.entity();
    Entity* second = nullptr;
    if (self.state_ && self.state_->body) {
      Entity* be = &self.state_->body->rigidbody->entity();
      if (be != first) second = be;
    }
    Handle<Entity> secondH(second);
    for (Entity* e : {first, second}) {
      if (!e) continue;
      if (e == second && !secondH) return false;
      Handle<Entity> eh(e);
      for (size_t k = 0; k < e->components().size(); ++k) {
        Component* comp = e->components()[k].get();
        if (!comp->isActiveAndEnabled()) continue;
        Collider* other = otherH.Get();
        if (!other || !selfH) return false;
        call(*comp, *other);
        if (!eh || !selfH || !otherH) return false;
        if (!isExit && (!selfH->state_->registered || !otherH->state_->registered)) return false;
      }
    }
    return true;
  }

  void DeliverExit(const PendingEvent& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) return;
    auto hook = [](Component& c, Collider& other) { c.OnTriggerExit(other); };
    if (e.toA) CallSide(*a, e.a, e.b, true, hook);
    if (e.toB && e.a && e.b) CallSide(*e.b.Get(), e.b, e.a, true, hook);
  }

  bool Deliverable(const PendingEvent& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b || !a->state_->registered || !b->state_->registered) return false;
    return !Gone(a->entity()) && !Gone(b->entity());
  }

  Collision MakeCollision(const Pair& p, bool forA) const {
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
    btVector3 at = p.contactCount ? ToBt(p.contacts[0].point) : btVector3(0, 0, 0);
    auto pointVelocity = [&](const ColliderState& cs) {
      if (!cs.body || cs.body->rigidbody->isKinematic_) {
        return cs.body ? cs.body->body->getLinearVelocity() : btVector3(0, 0, 0);
      }
      btVector3 r = at - cs.body->prevPose.getOrigin();
      return cs.body->preLinear + cs.body->preAngular.cross(r);
    };
    col.relativeVelocity = ToGlm(pointVelocity(other) - pointVelocity(self));
    return col;
  }

  void Dispatch() {
    for (size_t i = 0; i < events.size(); ++i) {
      PendingEvent e = events[i];
      if (e.type == PendingEvent::Type::TriggerExit) {
        DeliverExit(e);
        continue;
      }
      if (!Deliverable(e) || !FindPair(e.sa, e.sb)) continue;
      if (e.type == PendingEvent::Type::TriggerEnter) {
        auto hook = [](Component& c, Collider& other) { c.OnTriggerEnter(other); };
        FindPair(e.sa, e.sb)->enteredA = true;
        CallSide(*e.a.Get(), e.a, e.b, false, hook);
        if (!Deliverable(e)) continue;
        Pair* p = FindPair(e.sa, e.sb);
        if (!p) continue;
        p->enteredB = true;
        CallSide(*e.b.Get(), e.b, e.a, false, hook);
      } else {
        Collision forA = MakeCollision(*FindPair(e.sa, e.sb), true);
        Collision forB = MakeCollision(*FindPair(e.sa, e.sb), false);
        CallSide(*e.a.Get(), e.a, e.b, false, [&](Component& c, Collider&) { c.OnCollisionEnter(forA); });
        if (!Deliverable(e) || !FindPair(e.sa, e.sb)) continue;
        CallSide(*e.b.Get(), e.b, e.a, false, [&](Component& c, Collider&) { c.OnCollisionEnter(forB); });
      }
    }
    events.clear();
  }

  void Step(float dt) {
    fixedStep = dt;
    ++steps;
    SyncBefore();
    world.stepSimulation(dt, 0, dt);
    SyncAfter();
    CollectOverlaps();
    SweepMovers();
    SortAndMerge();
    Diff();
    Dispatch();
  }

  // Poses between steps for bodies that ask for it (rendering at 60 Hz over 50 Hz physics).
  void Interpolate() {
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
        p = glm::mix(ToGlm(b->stepPrev.getOrigin()), ToGlm(b->stepCur.getOrigin()), alpha);
        q = glm::slerp(ToGlm(b->stepPrev.getRotation()), ToGlm(b->stepCur.getRotation()), alpha);
      } else {
        p = ToGlm(b->stepCur.getOrigin() + b->body->getLinearVelocity() * static_cast<float>(accumulator));
        q = ToGlm(b->stepCur.getRotation());
      }
      t.SetPositionAndRotation(p, q);
      b->writtenChange = t.changeCount();
    }
  }

  void SetGravity(const glm::vec3& g) {
    gravity = g;
    world.setGravity(ToBt(g));
    for (BodyState* b : bodies) {
      Rigidbody& rb = *b->rigidbody;
      b->body->setGravity(!rb.isKinematic_ && rb.useGravity_ ? ToBt(g) : btVector3(0, 0, 0));
      b->body->activate(true);
    }
  }
};

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const ObjectRecord* r0 = WorldImpl::RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const ObjectRecord* r1 = WorldImpl::RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  return r0 && r1 && world->ObjectsMayPair(*r0, *r1);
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
  // Bullet's filter only sees new pairs: re-enter one side so the pair is dropped or found again.
  if (a.state_ && a.state_->registered) impl_->RefreshObjectOf(*a.state_);
  if (b.state_ && b.state_->registered) impl_->RefreshObjectOf(*b.state_);
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
  return a.serial_ && b.serial_ && impl_->Ignored(a.serial_, b.serial_);
}

namespace {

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

std::optional<SweepHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                              uint32_t layerMask, bool includeTriggers) {
  float len = glm::length(direction);
  if (len <= 0 || maxDistance <= 0) return std::nullopt;
  return SweepFirst(origin, origin + direction / len * maxDistance, 0, layerMask, nullptr, includeTriggers);
}

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::OnPollInput(Engine& engine) { impl_->accumulator += engine.time().deltaTime; }

void PhysicsWorld::OnFixedStep(Engine&, float dt) {
  impl_->accumulator -= dt;
  impl_->Step(dt);
}

void PhysicsWorld::OnAfterUpdate(Engine&) { impl_->Interpolate(); }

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
