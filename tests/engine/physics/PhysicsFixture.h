// Small scenes for the physics tests: a headless engine with physics, a
// component that writes every physics hook into a shared log, and helpers
// that make bodies and volumes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestSupport.h"

namespace physics_test {

using Log = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Log* log = nullptr;
  std::function<void(engine::Collider&)> onEnter;  // runs after the line is logged
  engine::Collision lastCollision;
  int collisions = 0;

  void OnTriggerEnter(engine::Collider& other) override {
    if (log) log->push_back(entity().name + " enter " + other.entity().name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    if (log) log->push_back(entity().name + " exit " + other.entity().name);
  }
  void OnCollisionEnter(const engine::Collision& c) override {
    if (log) log->push_back(entity().name + " hit " + c.collider->entity().name);
    lastCollision = c;
    ++collisions;
  }
  static void Register(engine::Registry& r) { r.Register<Recorder>("PhysicsTestRecorder"); }
};

// Moves its entity by `velocity` every frame (as the game's movers do), until stopped.
class Mover : public engine::Component {
 public:
  glm::vec3 velocity{0.0f};
  void OnUpdate() override { transform().Translate(velocity * engine().time().deltaTime); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : engine_(testsupport::MakeEngine()), world_(engine::RegisterPhysics(*engine_)) {
    Recorder::Register(engine_->registry());
  }

  engine::Entity* Make(const std::string& name, glm::vec3 position, engine::Entity* parent = nullptr) {
    engine::Entity* e = engine_->CreateEntity(name, parent);
    e->transform().SetPosition(position);
    return e;
  }
  Recorder* Record(engine::Entity* e) {
    auto* r = e->AddComponent<Recorder>();
    r->log = &log_;
    return r;
  }
  engine::Rigidbody* Body(engine::Entity* e, bool kinematic) {
    auto* b = e->AddComponent<engine::Rigidbody>();
    b->SetKinematic(kinematic);
    if (kinematic) b->SetUseGravity(false);
    return b;
  }
  engine::SphereCollider* Sphere(engine::Entity* e, float radius, bool trigger) {
    auto* s = e->AddComponent<engine::SphereCollider>();
    s->radius = radius;
    s->isTrigger = trigger;
    return s;
  }
  engine::BoxCollider* Box(engine::Entity* e, glm::vec3 size, bool trigger) {
    auto* b = e->AddComponent<engine::BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
  }
  // Frames until at least `steps` more physics steps have run.
  void Steps(int steps) {
    uint64_t target = world_.stepCount() + static_cast<uint64_t>(steps);
    while (world_.stepCount() < target) engine_->Frame();
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : log_) n += l == line;
    return n;
  }
  std::string Joined() const {
    std::string s;
    for (const auto& l : log_) s += l + "; ";
    return s;
  }

  Log log_;  // before the engine: hooks still log while the engine shuts down
  std::unique_ptr<engine::Engine> engine_;
  engine::PhysicsWorld& world_;
};

}  // namespace physics_test
