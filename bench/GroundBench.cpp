// The ground weapons of a busy level as the game scene has them: the real
// scene on the null renderer begun at level 6 (--level 6), every turret, flak
// battery, missile site and tank of its tiles enabled, the player's plane held
// over the tiles where the most of them reach it, so that they turn to it,
// decide, fire, smoke and launch in every period; their bullets strike the
// plane and the ground, their missiles home and burst. A shot-down's debris
// and fireball are asked for every second besides, as the fight in the air
// asks for them. The seven AI planes fly on the spot and nothing can break, so
// that every frame is the same kind of frame (no plane is built anew). A
// fixed count of frames (some 330 s of play), so that runs compare.
//
// Counters: allocs_per_frame (our heap allocations; the goal is none),
// operators (guns and sites enabled and active, as the trace counts them),
// in_range (those whose player check passed this frame, on average),
// shots_per_second (what left their muzzles), missiles_in_flight_max,
// debris_in_play_max.
#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Allocations.h"
#include "bench/BenchEngine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "game/ai/AICannonOperator.h"
#include "game/ai/AIMissileLauncherOperator.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerLocator.h"
#include "game/pool/GameIndependents.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/Missile.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"

namespace {

struct GroundFight : bench::DemoPilotAtLevel {
  std::vector<engine::Handle<game::AICannonOperator>> guns;
  std::vector<engine::Handle<game::AIMissileLauncherOperator>> sites;
  uint64_t frame = 0;

  GroundFight() : DemoPilotAtLevel(game::Game::highestLevelAvailable) {
    // Every operator of the tiles, shown or hidden: the shown ones change as the world cycles.
    for (const auto& e : engine->entities()) {
      if (!e) continue;
      if (auto* g = e->GetComponent<game::AICannonOperator>()) guns.emplace_back(g);
      if (auto* s = e->GetComponent<game::AIMissileLauncherOperator>()) sites.emplace_back(s);
    }
  }
  glm::vec3 PlayerAt() const { return gm->player->playerLocator->GetPosition(); }

  // Enabled and active, as the trace's `ground.operators` counts them.
  template <class F>
  void ForEachOperator(F&& f) const {
    for (const auto& h : guns)
      if (const game::AICannonOperator* g = h.Get())
        if (g->enabled() && g->entity().activeInHierarchy() && g->active) f(g->autofire, g->ShotsThisFrame());
    for (const auto& h : sites)
      if (const game::AIMissileLauncherOperator* s = h.Get())
        if (s->enabled() && s->entity().activeInHierarchy() && s->active) f(s->autofire, s->ShotsThisFrame());
  }
  int InRange() const {
    int n = 0;
    ForEachOperator([&](bool autofire, int) { n += autofire ? 1 : 0; });
    return n;
  }
  int MissilesInFlight() const {
    int n = 0;
    for (const auto& r : gm->gameObjectPool->pooledMissile) n += r.missile->InFlight() ? 1 : 0;
    return n;
  }
  int DebrisInPlay() const {
    int n = 0;
    for (const auto& r : gm->gameObjectPool->pooledDebris) n += r.inGame ? 1 : 0;
    return n;
  }
  void Frame(bool still) {
    // A shot-down's debris and fireball every second, 60 ahead of the player.
    if (still && frame % 60 == 0)
      if (game::GameIndependents* fx = gm->gameIndependents.Get()) {
        const glm::vec3 at = PlayerAt() + glm::vec3(0, 0, -60);
        fx->DebrisExplosion(at, 10);
        fx->ExplosionParticleSys(at);
      }
    engine->Frame();
    ++frame;
    Hold(still);
  }
};

void BM_GroundWeaponsFrame(benchmark::State& state) {
  GroundFight run;
  if (game::Game::level != game::Game::highestLevelAvailable) {
    state.SkipWithError("the game did not begin at level 6");
    return;
  }
  if (run.guns.empty() || run.sites.empty()) {
    state.SkipWithError("the game scene holds no ground guns or missile sites");
    return;
  }
  for (int k = 0; k < 60 * 20 && run.Present() < 7; ++k) run.Frame(false);
  // The pilot flies on until six weapons reach it (or the most that did in a
  // minute), and the plane stops where as many reach it again.
  int best = -1;
  for (int k = 0; k < 60 * 60 && best < 6; ++k) {
    run.Frame(false);
    best = std::max(best, run.InRange());
  }
  for (int k = 0; k < 60 * 60 && run.InRange() < best; ++k) run.Frame(false);
  // Warm: every pool, list, routine and buffer at its working size, the null
  // audio device's record of calls too (it stops growing when full).
  const auto* device = run.engine->GetSubsystem<engine::AudioSystem>()->deviceAs<engine::NullAudioDevice>();
  for (int k = 0; k < 60 * 30 || (device && !device->recordsFull() && k < 60 * 60 * 20); ++k) run.Frame(true);

  uint64_t frames = 0, inRange = 0, shots = 0;
  int operators = 0, mostMissiles = 0, mostDebris = 0;
  const uint64_t allocs0 = bench::AllocationCount();
  for (auto _ : state) {
    run.Frame(true);
    ++frames;
    int n = 0;
    run.ForEachOperator([&](bool autofire, int fired) {
      ++n;
      inRange += autofire ? 1 : 0;
      shots += static_cast<uint64_t>(fired);
    });
    operators = std::max(operators, n);
    mostMissiles = std::max(mostMissiles, run.MissilesInFlight());
    mostDebris = std::max(mostDebris, run.DebrisInPlay());
  }
  const auto f = static_cast<double>(frames);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - allocs0) / f;
  state.counters["operators"] = operators;
  state.counters["in_range"] = static_cast<double>(inRange) / f;
  state.counters["shots_per_second"] = static_cast<double>(shots) / (f / 60.0);
  state.counters["missiles_in_flight_max"] = mostMissiles;
  state.counters["debris_in_play_max"] = mostDebris;
}
BENCHMARK(BM_GroundWeaponsFrame)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
