// Cost of one physics step in a busy level: 300 dynamic parts on the ground,
// 30 kinematic planes with trigger volumes flying circles through each other,
// 60 bullets at 100 units per second, swept every step. Counts heap
// allocations of ours (operator new) and Bullet's (its aligned allocator) per step.
#include <benchmark/benchmark.h>

#include <bullet/LinearMath/btAlignedAllocator.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench/Allocations.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

uint64_t bulletAllocations = 0;
void* CountingAlloc(size_t n) {
  ++bulletAllocations;
  return std::malloc(n);
}
void CountingFree(void* p) { std::free(p); }

// A plane flying a circle at flight level, as the flight model would move it.
class Circler : public engine::Component {
 public:
  glm::vec3 centre{0.0f};
  float radius = 30, angularSpeed = 0.5f, phase = 0;
  void OnFixedUpdate() override {
    phase += angularSpeed * engine().time().deltaTime;
    transform().SetPosition(centre + radius * glm::vec3(std::cos(phase), 0, std::sin(phase)));
  }
};

// A bullet flying straight on, sent back to its muzzle every second with its
// volume switched off and on again, as the pool does.
class Shot : public engine::Component {
 public:
  glm::vec3 muzzle{0.0f}, velocity{0.0f};
  float age = 0;
  engine::Collider* volume = nullptr;
  void OnFixedUpdate() override {
    age += engine().time().deltaTime;
    if (age >= 1.0f) {
      age = 0;
      volume->SetEnabled(false);
      transform().SetPosition(muzzle);
      volume->SetEnabled(true);
    } else {
      transform().Translate(velocity * engine().time().deltaTime);
    }
  }
};

struct BusyWorld {
  std::unique_ptr<engine::Engine> engine;
  engine::PhysicsWorld* world = nullptr;

  BusyWorld() {
    btAlignedAllocSetCustom(CountingAlloc, CountingFree);
    engine::EngineConfig config;
    config.fixedFrameDelta = 0.02;  // one physics step per frame
    engine = std::make_unique<engine::Engine>(config);
    world = &engine::RegisterPhysics(*engine);
    engine::Engine& e = *engine;

    engine::Entity* ground = e.CreateEntity("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
    engine::Entity* water = e.CreateEntity("Water");
    water->tag = "Water";
    water->transform().SetPosition({60, 0, 0});
    auto* waterVolume = water->AddComponent<engine::BoxCollider>();
    waterVolume->size = {40, 2, 400};
    waterVolume->isTrigger = true;

    for (int i = 0; i < 300; ++i) {
      engine::Entity* part = e.CreateEntity("Part");
      part->transform().SetPosition({static_cast<float>(i % 20) * 3 - 30, 1.0f + static_cast<float>(i / 100) * 1.2f,
                                     static_cast<float>((i / 20) % 5) * 3 - 6});
      part->AddComponent<engine::Rigidbody>()->SetDrag(0.1f);
      part->AddComponent<engine::BoxCollider>()->size = {0.8f, 0.4f, 1.2f};
    }
    for (int i = 0; i < 30; ++i) {
      engine::Entity* plane = e.CreateEntity("Plane");
      plane->tag = "AIPlane";
      auto* body = plane->AddComponent<engine::Rigidbody>();
      body->SetKinematic(true);
      body->SetUseGravity(false);
      auto* c = plane->AddComponent<Circler>();
      c->centre = {static_cast<float>(i % 6) * 10 - 25, 10, static_cast<float>(i / 6) * 10 - 20};
      c->phase = static_cast<float>(i);
      auto* v = plane->AddComponent<engine::SphereCollider>();
      v->radius = 1.5f;
      v->isTrigger = true;
    }
    for (int i = 0; i < 60; ++i) {
      engine::Entity* bullet = e.CreateEntity("Bullet");
      bullet->tag = "BulletAI";
      auto* body = bullet->AddComponent<engine::Rigidbody>();
      body->SetKinematic(true);
      body->SetUseGravity(false);
      auto* shot = bullet->AddComponent<Shot>();
      float a = static_cast<float>(i) * 0.1047f;
      shot->muzzle = {std::cos(a) * 50, 10, std::sin(a) * 50};
      shot->velocity = -glm::normalize(shot->muzzle - glm::vec3(0, 10, 0)) * 100.0f;
      shot->age = static_cast<float>(i % 50) * 0.02f;
      bullet->transform().SetPosition(shot->muzzle);
      auto* v = bullet->AddComponent<engine::SphereCollider>();
      v->radius = 0.1f;
      v->isTrigger = true;
      shot->volume = v;
    }
  }
};

void Measure(benchmark::State& state, BusyWorld& w) {
  const uint64_t ours = bench::AllocationCount();
  const uint64_t bullets = bulletAllocations;
  const uint64_t steps = w.world->stepCount();
  for (auto _ : state) w.engine->Frame(0.02);
  const double n = static_cast<double>(w.world->stepCount() - steps);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - ours) / n;
  state.counters["bullet_allocs_per_step"] = static_cast<double>(bulletAllocations - bullets) / n;
  state.counters["awake_bodies"] = w.world->counts().awake;
  state.counters["pairs"] = w.world->counts().pairs;
}

// Steady play: the parts have landed and sleep, planes and bullets keep moving.
void BM_PhysicsStepSteady(benchmark::State& state) {
  BusyWorld w;
  for (int i = 0; i < 600; ++i) w.engine->Frame(0.02);
  Measure(state, w);
}
BENCHMARK(BM_PhysicsStepSteady)->Unit(benchmark::kMicrosecond);

// The first second: all 300 parts awake, falling, landing and settling.
void BM_PhysicsStepFirstSecond(benchmark::State& state) {
  BusyWorld w;
  w.engine->Frame(0.02);  // the first step builds the volumes' shapes
  Measure(state, w);
}
BENCHMARK(BM_PhysicsStepFirstSecond)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
