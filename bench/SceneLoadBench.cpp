// The game scene loaded in the background, cold (nothing of it read before), as
// the start-up scene loads the menu: how many frames the build takes at each
// loading priority, the longest of the frames before it is current (the budget
// plus the one piece that crosses it) and the frame that makes it current,
// which runs its creation hooks (the pool fills, the planes are made) and which
// no budget can split (with the last pieces when they fit). Measured time, as
// in a window; the frame's end also writes nothing else here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/EngineSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/app/AppManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every engine layer, headless, as the game runs; loads in the background on measured time.
std::unique_ptr<engine::Engine> MakeEngine(bool measuredLoadBudget) {
  engine::EngineConfig c;
  c.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  auto e = std::make_unique<engine::Engine>(c);
  e->measuredLoadBudget = measuredLoadBudget;
  app::InstallEngineLayers(*e, app::EngineSetup{});
  game::RegisterComponents(e->registry());
  // What the start-up leaves to every later scene, the game's included.
  e->Instantiate(game::AppManager::templateName)->name = game::AppManager::entityName;
  return e;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_GameSceneBackgroundLoad(benchmark::State& state) {
  engine::PreferenceStore store;
  game::SetPreferenceStore(&store);
  double frames = 0, longestBuild = 0, activation = 0, buildTotal = 0;
  int loads = 0;
  for (auto _ : state) {
    // A fresh engine each time: nothing of the scene's templates, meshes or sounds is read yet.
    state.PauseTiming();
    auto e = MakeEngine(true);
    e->backgroundLoadingPriority = static_cast<engine::LoadingPriority>(state.range(0));
    e->Frame();
    state.ResumeTiming();
    auto op = e->LoadSceneAsync("game");
    int n = 0;
    while (!op->isDone) {
      const Clock::time_point start = Clock::now();
      e->Frame();
      const double ms = Ms(Clock::now() - start);
      ++n;
      if (op->isDone) {
        activation = std::max(activation, ms);
      } else {
        longestBuild = std::max(longestBuild, ms);
        buildTotal += ms;
      }
    }
    frames += n;
    ++loads;
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames / loads;
  state.counters["longest_build_frame_ms"] = longestBuild;
  state.counters["build_ms"] = buildTotal / loads;
  state.counters["activation_frame_ms"] = activation;
  game::SetPreferenceStore(nullptr);
}
BENCHMARK(BM_GameSceneBackgroundLoad)
    ->ArgName("priority")
    ->Arg(static_cast<int>(engine::LoadingPriority::Low))
    ->Arg(static_cast<int>(engine::LoadingPriority::BelowNormal))
    ->Arg(static_cast<int>(engine::LoadingPriority::Normal))
    ->Arg(static_cast<int>(engine::LoadingPriority::High))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// One piece of the game scene at a time, warm and cold: the mean and the
// longest; Engine::kNominalPieceSeconds, a piece's cost in headless runs,
// stands for a cold one on a phone.
void BM_GameScenePieces(benchmark::State& state) {
  engine::PreferenceStore store;
  game::SetPreferenceStore(&store);
  auto e = MakeEngine(false);
  double longest = 0, total = 0, pieces = 0;
  for (auto _ : state) {
    engine::Layers layers;
    engine::SceneLoader::SceneBuild build(*e, "game", &layers);
    for (bool done = false; !done;) {
      const Clock::time_point start = Clock::now();
      done = build.Step();
      const double ms = Ms(Clock::now() - start);
      longest = std::max(longest, ms);
      total += ms;
      ++pieces;
    }
  }
  state.counters["pieces"] = pieces / static_cast<double>(state.iterations());
  state.counters["mean_piece_ms"] = total / pieces;
  state.counters["longest_piece_ms"] = longest;
  e.reset();
  game::SetPreferenceStore(nullptr);
}
BENCHMARK(BM_GameScenePieces)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GameScenePieces)->Name("BM_GameScenePiecesCold")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
