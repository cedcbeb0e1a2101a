// The one-shot effects asked for as a busy fight asks for them, through the
// game's own pool and templates in the real frame loop: a crash burst every 6
// frames (bullet impacts), a ripple every 20 (parts in the water), and every
// 60 a shot-down plane's debris explosion of 10 pieces with its fireball. Once
// every instance has been round, a frame must allocate nothing; the counters
// show what is in play at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/Allocations.h"
#include "bench/BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/pool/GameIndependents.h"
#include "game/pool/GameObjectPool.h"

namespace {

constexpr const char* kScene = R"({ "layers": ["Debris", "Bullet"], "entities": [
  { "name": "Camera", "tag": "MainCamera" },
  { "id": "gm", "name": "Game Manager", "components": [
    { "type": "GameManager", "gameIndependents": "#fx/GameIndependents", "gameObjectPool": "#pool/GameObjectPool" } ] },
  { "template": "object_pool", "id": "pool", "components": [ { "type": "GameObjectPool", "gameManager": "#gm/GameManager" } ] },
  { "id": "fx", "name": "Game Independents", "components": [ { "type": "GameIndependents", "gameManager": "#gm/GameManager" } ] }
] })";

template <class Record>
int InPlay(const std::vector<Record>& records) {
  int n = 0;
  for (const Record& r : records) n += r.inGame ? 1 : 0;
  return n;
}

void BM_EffectsEveryFewFrames(benchmark::State& state) {
  auto e = bench::MakeGameEngine(kScene);
  // As the game scene's layer table says (a scene built from text keeps the engine's defaults).
  const int debris = e->layers().NameToLayer("Debris");
  e->GetSubsystem<engine::PhysicsWorld>()->SetLayerCollision(debris, debris, false);
  auto* fx = e->FindComponent<game::GameIndependents>();
  const game::GameObjectPool& pool = *e->FindComponent<game::GameObjectPool>();
  uint64_t frame = 0;
  auto step = [&] {
    const float x = static_cast<float>(frame % 97);
    if (frame % 6 == 0) fx->CrashParticleSys(glm::vec3(x, 25, -40));
    if (frame % 20 == 0) fx->WaterRippleEffect(glm::vec3(x, 0, 30));
    if (frame % 60 == 0) {
      fx->DebrisExplosion(glm::vec3(x, 25, 0), 10);
      fx->ExplosionParticleSys(glm::vec3(x, 25, 0));
    }
    e->Frame();
    ++frame;
  };
  for (int n = 0; n < 1200; ++n) step();  // every instance of the four kinds has been round
  int mostDebris = 0, mostBursts = 0, mostRipples = 0;
  uint64_t frames = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    step();
    ++frames;
    mostDebris = std::max(mostDebris, InPlay(pool.pooledDebris));
    mostBursts = std::max(mostBursts, InPlay(pool.pooledCrashParticle) + InPlay(pool.pooledExplosionParticle));
    mostRipples = std::max(mostRipples, InPlay(pool.pooledWaterRipple));
  }
  const uint64_t allocs = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["debris_in_play_max"] = mostDebris;
  state.counters["bursts_in_play_max"] = mostBursts;
  state.counters["ripples_in_play_max"] = mostRipples;
}
BENCHMARK(BM_EffectsEveryFewFrames)->MinTime(2.0);

}  // namespace
