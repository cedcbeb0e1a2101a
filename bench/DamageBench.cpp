// An enemy shot apart while the player blinks: the player's plane held still,
// invulnerable again every two seconds, its gun on auto-fire at an enemy (the
// raven, four hit points) kept circling 60 units ahead over ground and a lake.
// Hits take hit points and shed parts, the enemy breaks, its parts fall,
// smoke, sink and settle, and its slot brings a new one half a second later
// (a level without a boss sends its enemy for ever), all through the real
// frame loop. Frames are told apart by what happened in them, so that the
// counters show what a frame of blinking, smoke, falling, sinking and
// settling allocates (nothing), and what a hit and a new enemy cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/Allocations.h"
#include "bench/BenchEngine.h"
#include "engine/core/Engine.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneManager.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/flight/PlayerInput.h"
#include "game/pool/GameObjectPool.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"

namespace {

// Ground on one side of the enemy's circle, a lake on the other; a new enemy
// half a second after each break.
std::string Scene() {
  return bench::PlayerAndEnemyScene(25, "ai_enemy_04_raven", R"(, "recreateTimeout": 0.5)", R"(,
  { "name": "Ground", "tag": "Ground", "position": [-250, -5, 0], "components": [
    { "type": "BoxCollider", "size": [500, 10, 1000] } ] },
  { "name": "Lake", "tag": "Water", "position": [250, -15, 0], "components": [
    { "type": "BoxCollider", "size": [500, 8, 1000], "isTrigger": true } ],
    "children": [ { "name": "Lake Bed", "tag": "Ground", "position": [0, -4.5, 0], "components": [
      { "type": "BoxCollider", "size": [500, 1, 1000] } ] } ] })");
}

size_t LiveEntities(const engine::Engine& e) {
  size_t n = 0;
  for (const auto& en : e.entities()) n += en ? 1 : 0;
  return n;
}

// The slot's AI steering is not the point here: a new enemy is put 60 ahead
// of the player, and every enemy keeps turning left.
void Steer(game::AIPlane& slot, engine::Handle<engine::Entity>& steered) {
  if (!slot.IsPresent()) return;
  if (slot.plane.Get() != steered.Get()) {
    steered = slot.plane;
    slot.flightModel->transform().SetPosition({0, 25, -60});
  }
  slot.flightModel->FlightControlTurnLeft(false);
}

void BM_EnemyShotApartWhileThePlayerBlinks(benchmark::State& state) {
  auto e = bench::MakeGameEngine(Scene());
  bench::WaitForEnemy(*e);
  game::GameManager* gm = e->FindComponent<game::GameManager>();
  game::FlightModel* plane = gm->playerInput->flightModel.Get();
  game::PlaneBehavioralModel* player = gm->playerInput->planeBehavioralModel.Get();
  plane->AdjustModelForwardSpeed(0);
  plane->AdjustTurnManually(0);
  // Back over the birthplace, where the enemy's circle crosses the line of
  // fire (the gun shoots straight ahead, whatever its cone allows): waiting
  // for the enemy, the plane has drifted 11 units aside, and from there every
  // shot missed.
  plane->transform().SetPosition({0, 25, 0});
  game::AIPlane& slot = *gm->aiPlaneManager->aiPlanes[0].Get();
  const game::GameObjectPool& pool = *e->FindComponent<game::GameObjectPool>();
  engine::Handle<engine::Entity> steered;
  for (int n = 0; n < 1200; ++n) {  // a few enemies broken: every smoke source and bullet has been round
    Steer(slot, steered);
    e->Frame();
  }

  // Frames by what happened in them: a new enemy, a hit, a part settling or an
  // entity going (a trail faded out, a part with nothing to hold it), or
  // nothing but flight, blinking, smoke, falling and sinking.
  enum Kind { created, hit, settled, quiet, kinds };
  uint64_t frames = 0, count[kinds] = {}, allocs[kinds] = {};
  int mostSmoke = 0, mostFalling = 0, broken = 0, sinking = 0, hits = game::Game::stats.hits;
  int settledParts = gm->PartsSettled();
  size_t entities = LiveEntities(*e);
  bool present = slot.isPresent;
  for (auto _ : state) {
    if (frames % 120 == 0) player->InvulnerabilityBegin();  // blinking all along
    Steer(slot, steered);
    const uint64_t before = bench::AllocationCount();
    e->Frame();
    const uint64_t made = bench::AllocationCount() - before;
    ++frames;
    Kind k = quiet;
    if (slot.isPresent && !present)
      k = created;
    else if (game::Game::stats.hits != hits)
      k = hit;
    else if (gm->PartsSettled() != settledParts || LiveEntities(*e) != entities)
      k = settled;
    broken += !slot.isPresent && present ? 1 : 0;
    present = slot.isPresent;
    hits = game::Game::stats.hits;
    settledParts = gm->PartsSettled();
    entities = LiveEntities(*e);
    ++count[k];
    allocs[k] += made;
    int smoke = 0;
    for (const auto& r : pool.pooledPlaneSmokeSource) smoke += r.inGame;
    mostSmoke = std::max(mostSmoke, smoke);
    mostFalling = std::max(mostFalling, gm->PartsFalling());
    if (k == quiet && frames % 60 == 0)
      for (const auto& en : e->entities())
        if (en && !en->parent())
          if (const auto* p = en->GetComponent<game::PlanePartBehavioralModel>()) sinking += p->sinking && !p->grounded;
  }
  auto per = [](uint64_t n, uint64_t d) { return d ? static_cast<double>(n) / static_cast<double>(d) : 0.0; };
  state.counters["allocs_per_quiet_frame"] = per(allocs[quiet], count[quiet]);
  state.counters["allocs_per_hit"] = per(allocs[hit], count[hit]);
  state.counters["allocs_per_settle_or_end"] = per(allocs[settled], count[settled]);
  state.counters["allocs_per_new_enemy"] = per(allocs[created], count[created]);
  state.counters["quiet_frames_share"] = per(count[quiet], frames);
  state.counters["hits_per_second"] = per(count[hit] * 60, frames);
  state.counters["enemies_broken"] = broken;
  state.counters["sinking_seen"] = sinking;
  state.counters["smoke_in_play_max"] = mostSmoke;
  state.counters["parts_falling_max"] = mostFalling;
  state.counters["parts_settled"] = gm->PartsSettled();
}
BENCHMARK(BM_EnemyShotApartWhileThePlayerBlinks)->MinTime(3.0);

}  // namespace
