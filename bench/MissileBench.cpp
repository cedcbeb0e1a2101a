// A frame of the last level as the demo pilot plays it, with missiles in the
// air: the real game scene on the null renderer started at level 6 (--level
// 6), its seven AI planes, the gems on their placeholders, the demo pilot
// looking at the screen and pressing keys, the player's gun firing, and four
// missiles homing on the player, each launched again as soon as one has
// exploded, feeding the danger alert and bursting at the plane.
//
// Held steady so that every frame is the same kind of frame: the planes stay
// where they came (the player's plane turns on the spot), and none of them can be
// broken, so that no new plane is built from its template (BM_AIPlaneCreation
// measures that). Counters: allocs_per_frame (our heap allocations),
// missiles_in_flight_min, missiles_launched, alerts (requests).
#include <algorithm>
#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "bench/Allocations.h"
#include "bench/BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/flight/MissileLauncher.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerLocator.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/Missile.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"

namespace {

constexpr int kMissiles = 4;

struct LastLevel : bench::DemoPilotAtLevel {
  int launched = 0;

  LastLevel() : DemoPilotAtLevel(game::Game::highestLevelAvailable) {}
  int MissilesInFlight() const {
    int n = 0;
    for (const auto& r : gm->gameObjectPool->pooledMissile) n += r.missile->InFlight() ? 1 : 0;
    return n;
  }
  // Tops the missiles in flight up, each from 200 away on a turning bearing.
  void Launch() {
    engine::Entity* locator = &gm->player->playerLocator->entity();
    const glm::vec3 at = locator->transform().position();
    while (MissilesInFlight() < kMissiles) {
      const float bearing = static_cast<float>(launched++) * 97.0f;
      const glm::vec3 from = at + glm::vec3(std::sin(glm::radians(bearing)), 0, std::cos(glm::radians(bearing))) * 200.0f;
      // Launched pointing away from the player: the homing turns it round.
      if (!gm->missileLauncher->Fire(from, engine::Transform::QuatFromEuler({0, bearing + 90, 0}), nullptr, locator))
        break;
    }
  }
  void Frame() {
    Launch();
    engine->Frame();
    Hold(true);
  }
};

void BM_Level6MissilesInFlightFrame(benchmark::State& state) {
  LastLevel run;
  if (game::Game::level != game::Game::highestLevelAvailable) {
    state.SkipWithError("the game did not begin at level 6");
    return;
  }
  for (int k = 0; k < 60 * 20 && run.Present() < 7; ++k) run.Frame();
  if (run.Present() < 7) {
    state.SkipWithError("the seven planes of level 6 never flew together");
    return;
  }
  // Warm: every pool, list and buffer at its working size, the null audio
  // device's record of calls too (it stops growing when full).
  const auto* device = run.engine->GetSubsystem<engine::AudioSystem>()->deviceAs<engine::NullAudioDevice>();
  for (int k = 0; k < 60 * 20 || (device && !device->recordsFull() && k < 60 * 60 * 20); ++k) run.Frame();
  int fewest = kMissiles;
  uint64_t frames = 0;
  const int launched0 = run.launched, alerts0 = run.gm->alertOpt;
  const uint64_t allocs0 = bench::AllocationCount();
  for (auto _ : state) {
    run.Frame();
    ++frames;
    fewest = std::min(fewest, run.MissilesInFlight());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - allocs0) / static_cast<double>(frames);
  state.counters["missiles_in_flight_min"] = fewest;
  state.counters["missiles_launched"] = run.launched - launched0;
  state.counters["alerts"] = run.gm->alertOpt - alerts0;
}
BENCHMARK(BM_Level6MissilesInFlightFrame)->MinTime(3.0);

}  // namespace
