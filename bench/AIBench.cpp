// The AI's planes in the real game scene, on the null renderer: the frame of
// the last level with its seven planes in the air (three enemies, four free
// planes), and what building a plane from its template costs.
//
// The seven are held still as they come, and the player's plane too, so that
// none reaches the border or another plane and the frame stays the same one:
// flight, steering (turning in place), the slots' followers and player
// relations, the engine sounds and the physics of seven planes, their weapons
// off. And eight
// planes steering beside the scene's masts, with and without their steering
// and look-ahead volumes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/EngineSetup.h"
#include "bench/Allocations.h"
#include "bench/BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneCannon.h"
#include "game/ai/AIPlaneCruise.h"
#include "game/ai/AIPlaneMissileLauncher.h"
#include "game/ai/AIPredictCollision.h"
#include "game/ai/AIPlaneManager.h"
#include "game/flight/FlightModel.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerCannon.h"
#include "game/flight/PlayerInput.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"

namespace {

struct AIGame {
  std::unique_ptr<engine::PreferenceStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  game::GameManager* gm = nullptr;

  AIGame() {
    prefs = bench::ReturningPlayersStore();
    game::SetPreferenceStore(prefs.get());
    engine::EngineConfig config;
    config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
    engine = std::make_unique<engine::Engine>(config);
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    game::RegisterComponents(engine->registry());
    game::BeginRun(*engine, "game");
    engine->Frame();  // the game begins, at level 1
    gm = engine->FindComponent<game::GameManager>();
  }
  ~AIGame() {
    engine.reset();
    game::SetPreferenceStore(nullptr);
  }
  game::AIPlaneManager& manager() const { return *gm->aiPlaneManager.Get(); }
  int Present() const {
    int n = 0;
    for (const auto& h : manager().aiPlanes) n += h->IsPresent() ? 1 : 0;
    return n;
  }
  // Frames until `count` planes fly, each and the player held still.
  bool FillAndHold(int count, int frames) {
    for (int k = 0; k < frames && Present() < count; ++k) {
      engine->Frame();
      Hold();
    }
    return Present() == count;
  }
  // The AI's guns and launchers off: their missiles would bring planes down, and their rebuilding in.
  void Disarm() const {
    for (const auto& h : manager().aiPlanes) {
      h->aiPlaneCannon->SetEnabled(false);
      h->aiPlaneMissileLauncher->SetEnabled(false);
    }
  }
  void Hold() const {
    if (game::FlightModel* p = gm->playerInput->flightModel.Get()) p->AdjustModelForwardSpeed(0);
    for (const auto& h : manager().aiPlanes)
      if (game::FlightModel* fm = h->IsPresent() ? h->flightModel.Get() : nullptr) fm->AdjustModelForwardSpeed(0);
  }
};

void BM_Level6SevenAIPlanesFrame(benchmark::State& state) {
  AIGame run;
  // The last level: it sends three enemies at once and has no boss; the four free planes fly in every level.
  game::Game::level = game::Game::highestLevelAvailable;
  game::Game::levelPhase = game::Game::LevelPhase::enemyAIFight;
  run.manager().LevelBeginSoSpawnInitialAIPlaneSetup();
  run.Disarm();
  if (!run.FillAndHold(7, 60 * 20)) {
    state.SkipWithError("the seven planes of level 6 never flew together");
    return;
  }
  run.engine->RunFrames(300);  // warm: every follower, sound and body at its working size
  int fewest = 7;
  uint64_t frames = 0;
  const uint64_t allocs0 = bench::AllocationCount();
  for (auto _ : state) {
    run.engine->Frame();
    ++frames;
    fewest = std::min(fewest, run.Present());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - allocs0) / static_cast<double>(frames);
  state.counters["planes_present_min"] = fewest;
}
BENCHMARK(BM_Level6SevenAIPlanesFrame)->MinTime(2.0);

// Every slot present at once (the fifth level's three enemies and boss, the
// four free planes), each held in place 20 units from one of the scene's
// masts: turning in place, its look-ahead volumes sweep across the mast and
// force manoeuvres. Guns and launchers are off, the player's too (no bullets,
// no losses), so that the frames stay alike. Arg 0 is the same scene without
// steering and volumes: the difference of the two is what they cost.
void BM_EightSlotsSteeringAmongMasts(benchmark::State& state) {
  const bool steering = state.range(0) != 0;
  AIGame run;
  game::Game::level = 5;
  game::Game::levelPhase = game::Game::LevelPhase::enemyAIFight;
  run.manager().LevelBeginSoSpawnInitialAIPlaneSetup();
  for (const auto& h : run.manager().aiPlanes)
    if (h->aiPlaneInstance == game::AIPlane::AIPlaneInstance::bossAIPlane) h->CreateAfterTimeout();
  run.Disarm();
  if (!run.FillAndHold(8, 60 * 20)) {
    state.SkipWithError("the eight planes never flew together");
    return;
  }
  std::vector<engine::Entity*> masts;
  run.engine->FindAllWithTag("CollisionObject", masts);
  if (masts.empty()) {
    state.SkipWithError("the scene has no masts");
    return;
  }
  if (game::PlayerCannon* gun = run.gm->player->playerCannon.Get()) gun->SetEnabled(false);
  int k = 0;
  for (const auto& h : run.manager().aiPlanes) {
    game::AIPlane& slot = *h.Get();
    // Two planes at one mast stand on opposite sides of it.
    const size_t m = static_cast<size_t>(k) % masts.size();
    const float a = 0.9f * static_cast<float>(m) + (static_cast<size_t>(k) < masts.size() ? 0.0f : 3.14159f);
    const glm::vec3 mast = masts[m]->transform().position();
    slot.flightModel->transform().SetPosition(glm::vec3(mast.x + 20 * std::cos(a), 25, mast.z + 20 * std::sin(a)));
    ++k;
    if (steering) continue;
    slot.aiPlaneCruise->SetEnabled(false);
    for (game::AIPredictCollision* p : slot.entity().GetComponentsInChildren<game::AIPredictCollision>(true))
      p->entity().SetActive(false);
  }
  run.engine->RunFrames(600);  // warm: every volume has met its mast, every body and list at its working size
  int fewest = 8;
  uint64_t frames = 0, forced = 0;
  std::vector<float> next;
  for (const auto& h : run.manager().aiPlanes) next.push_back(h->aiPlaneCruise->nextStateUpdate);
  const uint64_t allocs0 = bench::AllocationCount();
  for (auto _ : state) {
    run.engine->Frame();
    ++frames;
    fewest = std::min(fewest, run.Present());
    // A choice made before its time was forced by a volume.
    const float now = static_cast<float>(run.engine->time().realTime);
    for (size_t n = 0; n < next.size(); ++n) {
      const float v = run.manager().aiPlanes[n]->aiPlaneCruise->nextStateUpdate;
      if (v != next[n] && now <= next[n]) ++forced;
      next[n] = v;
    }
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - allocs0) / static_cast<double>(frames);
  state.counters["planes_present_min"] = fewest;
  state.counters["forced_per_plane_second"] = static_cast<double>(forced) / 8.0 / (static_cast<double>(frames) / 60.0);
}
BENCHMARK(BM_EightSlotsSteeringAmongMasts)->ArgName("steering")->Arg(1)->Arg(0)->MinTime(2.0);

// One creation: a free plane taken off at the border and rebuilt two frames
// later (a template copied, its parts re-layered, its followers aimed, its
// engine started, a birth place searched); only the frame of the creation is
// timed, and what it allocates counted.
void BM_AIPlaneCreation(benchmark::State& state) {
  AIGame run;
  if (!run.FillAndHold(5, 60 * 12)) {  // the first enemy and the four free planes
    state.SkipWithError("the first planes never came");
    return;
  }
  game::AIPlane& slot = *run.manager().aiPlanes[4].Get();  // the first free plane
  slot.recreateTimeout = 0.02f;  // past the frame of the old model's removal, within the next
  slot.recreateTimeoutInstanceShift = 0;
  uint64_t creations = 0, allocs = 0;
  for (auto _ : state) {
    slot.RecreateIfInstanceRecyclableWithWorld();
    run.engine->Frame();  // the old model goes at the end of this frame
    const uint64_t before = bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    run.engine->Frame();
    const auto end = std::chrono::steady_clock::now();
    allocs += bench::AllocationCount() - before;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (!slot.IsPresent()) {
      state.SkipWithError("the plane was not rebuilt in its frame");
      return;
    }
    ++creations;
    run.Hold();
  }
  state.counters["allocs_per_creation"] = static_cast<double>(allocs) / static_cast<double>(creations);
}
BENCHMARK(BM_AIPlaneCreation)->UseManualTime()->MinTime(1.0);

}  // namespace
