// The object pool: taking instances out and giving them back allocates
// nothing, and a full pool of every kind parked under the scene adds little per
// frame to the same scene without it. What it adds is the core walking the
// parked instances' components and Bullet stepping their idle kinematic bodies
// (bullets, missiles, parachutes, debris); switching those bodies off while
// parked would cost an allocation each time one comes back into play.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/Allocations.h"
#include "bench/BenchEngine.h"
#include "engine/core/Engine.h"
#include "game/pool/Bullet.h"
#include "game/pool/Collectable.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/Missile.h"
#include "game/pool/Parachute.h"
#include "game/pool/PlaneSmokeSource.h"

namespace {

// The game's pool (assets/templates/object_pool.json) when asked.
std::unique_ptr<engine::Engine> MakeEngine(bool withPool) {
  return bench::MakeGameEngine(
      withPool
          ? R"({ "layers": ["Debris", "Bullet"], "entities": [ { "name": "Camera", "tag": "MainCamera" }, { "template": "object_pool" } ] })"
          : R"({ "entities": [ { "name": "Camera", "tag": "MainCamera" } ] })");
}

void BM_PoolPullOutAndReturnEveryKind(benchmark::State& state) {
  auto e = MakeEngine(true);
  auto* pool = e->FindComponent<game::GameObjectPool>();
  e->RunFrames(10);
  const glm::vec3 at(10, 20, 30);
  const glm::quat q(1, 0, 0, 0);
  uint64_t rounds = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    // One round through every kind that its user gives back: out, into play,
    // back home. The one-shot effects go home on their own timers
    // (EffectsBench).
    game::Bullet* b = pool->PullOutBullet();
    b->EnterGameplay(at, q, 0, 0, game::Bullet::BulletOwner::AI);
    b->ExitGameplay();
    game::Missile* m = pool->PullOutMissile();
    m->EnterGameplay(at, q, nullptr, nullptr);
    m->ExitGameplay();
    game::Parachute* p = pool->PullOutParachute();
    p->EnterGameplay(at);
    p->ExitGameplay();
    game::Collectable* c = pool->PullOutCollectable();
    c->EnterGameplay(nullptr, at);
    c->ExitGameplay();
    game::PlaneSmokeSource* s = pool->PullOutPlaneSmokeSource();
    s->EnterGameplay(at);
    s->transform().SetParent(nullptr);  // a user re-parents smoke to its plane
    s->ExitGameplay();
    ++rounds;
  }
  const uint64_t allocs = bench::AllocationCount() - before;
  state.counters["allocs_per_round"] = rounds ? static_cast<double>(allocs) / static_cast<double>(rounds) : 0;
}
BENCHMARK(BM_PoolPullOutAndReturnEveryKind);

void BM_PoolExhaustedScan(benchmark::State& state) {
  auto e = MakeEngine(true);
  auto* pool = e->FindComponent<game::GameObjectPool>();
  while (pool->PullOutBullet()) {
  }
  const uint64_t before = bench::AllocationCount();
  uint64_t calls = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pool->PullOutBullet());  // all 80 in play: a full scan, nothing found
    ++calls;
  }
  state.counters["allocs_per_call"] =
      calls ? static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(calls) : 0;
}
BENCHMARK(BM_PoolExhaustedScan);

// Frame of a scene with the pool parked (arg 1) or without it (arg 0).
void BM_FrameWithParkedPool(benchmark::State& state) {
  auto e = MakeEngine(state.range(0) != 0);
  e->RunFrames(120);
  bench::FramesCountingAllocations(state, *e);
  state.counters["entities"] = static_cast<double>(e->entities().size());
}
BENCHMARK(BM_FrameWithParkedPool)->Arg(0)->Arg(1);

}  // namespace
