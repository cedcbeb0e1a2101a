// An enemy under fire: the game's pool and sound manager, the player's plane
// held still with its gun on auto-fire at an enemy held still 60 units ahead,
// through the real frame loop. Every frame the gun checks and fires, bullets
// fly, stop on the enemy with their puff and go back to the pool, so a steady frame shows
// what firing, flight, impacts, returns and puffs cost, and that they allocate
// nothing.
#include <benchmark/benchmark.h>

#include <memory>

#include <algorithm>

#include "bench/Allocations.h"
#include "bench/BenchEngine.h"
#include "engine/core/Engine.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneManager.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlayerInput.h"
#include "game/pool/GameObjectPool.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"

namespace {

std::unique_ptr<engine::Engine> MakeEngine() {
  auto e = bench::MakeGameEngine(bench::PlayerAndEnemyScene(12, "ai_enemy_04_raven"));
  bench::WaitForEnemy(*e);
  // Both stand still, the plane facing the enemy.
  game::GameManager* gm = e->FindComponent<game::GameManager>();
  game::FlightModel* plane = gm->playerInput->flightModel.Get();
  plane->AdjustModelForwardSpeed(0);
  plane->AdjustTurnManually(0);
  game::AIPlane& slot = *gm->aiPlaneManager->aiPlanes[0].Get();
  slot.flightModel->AdjustModelForwardSpeed(0);
  slot.flightModel->transform().SetPosition({0, 25, -60});
  // It takes every hit and never breaks: this is the weapons' cost (the break-up has its own benchmark).
  slot.planeBehavioralModel->hitpoints = 1 << 30;
  return e;
}

void BM_EnemyUnderFire(benchmark::State& state) {
  auto e = MakeEngine();
  const game::GameObjectPool& pool = *e->FindComponent<game::GameObjectPool>();
  e->RunFrames(600);  // every bullet and puff of the pool has been round at least once
  const int shotsBefore = game::Game::stats.shotsFired;
  int mostBullets = 0, mostPuffs = 0;
  uint64_t frames = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    e->Frame();
    ++frames;
    int bullets = 0, puffs = 0;
    for (const auto& r : pool.pooledBullet) bullets += r.inGame;
    for (const auto& r : pool.pooledPlaneSmokeSource) puffs += r.inGame;
    mostBullets = std::max(mostBullets, bullets);
    mostPuffs = std::max(mostPuffs, puffs);
  }
  const uint64_t allocs = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["shots_per_second"] =
      frames ? static_cast<double>(game::Game::stats.shotsFired - shotsBefore) * 60.0 / static_cast<double>(frames) : 0;
  state.counters["bullets_in_play_max"] = mostBullets;
  state.counters["puffs_in_play_max"] = mostPuffs;
}
BENCHMARK(BM_EnemyUnderFire)->MinTime(2.0);

}  // namespace
