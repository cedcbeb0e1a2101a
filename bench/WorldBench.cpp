// The endless world (the demo scene's 6 x 6 tiles, on the null renderer): a
// cycle of the world in each direction, with the frame after it, in which the
// physics takes the moved volumes and tiles show and hide by their routines as
// the camera's volume meets them, and the conditional objects of the carried
// row come and go. Reports the game's heap allocations per shift (the goal:
// none) and the time of a shift alone, and of plain frames of the scene.
#include <memory>

#include <benchmark/benchmark.h>

#include "app/EngineSetup.h"
#include "bench/Allocations.h"
#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/progress/DataTypes.h"
#include "game/world/WorldTileManager.h"

namespace {

struct WorldRun {
  std::unique_ptr<engine::PreferenceStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  game::WorldTileManager* world = nullptr;

  WorldRun() {
    prefs = std::make_unique<engine::PreferenceStore>();  // in memory
    game::SetPreferenceStore(prefs.get());
    engine::EngineConfig config;
    config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
    engine = std::make_unique<engine::Engine>(config);
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    game::RegisterComponents(engine->registry());
    engine->LoadSceneNow("world_demo");
    world = engine->FindComponent<game::WorldTileManager>();
    engine->RunFrames(240);  // the plane down at its flight level, the first tiles shown
  }
  ~WorldRun() {
    engine.reset();
    game::SetPreferenceStore(nullptr);
  }
  // Warms every tile up: each has been carried, shown, hidden and drawn again,
  // twice round the grid.
  void WarmUp(game::DataTypes::Direction d) {
    for (int i = 0; i < 24; ++i) {
      world->CycleWorld(d);
      engine->RunFrames(10);
    }
  }
};

void BM_WorldShiftAndItsFrame(benchmark::State& state) {
  const auto d = static_cast<game::DataTypes::Direction>(state.range(0));
  WorldRun run;
  run.WarmUp(d);
  uint64_t shifts = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    run.world->CycleWorld(d);
    run.engine->RunFrames(8);  // the delayed shows and hides (up to 0.1 s) come due
    ++shifts;
  }
  state.counters["allocs_per_shift"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(shifts);
}
BENCHMARK(BM_WorldShiftAndItsFrame)->ArgName("direction")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_WorldShiftAlone(benchmark::State& state) {
  const auto d = static_cast<game::DataTypes::Direction>(state.range(0));
  WorldRun run;
  run.WarmUp(d);
  uint64_t shifts = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    run.world->CycleWorld(d);
    ++shifts;
  }
  state.counters["allocs_per_shift"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(shifts);
}
BENCHMARK(BM_WorldShiftAlone)->ArgName("direction")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_WorldFrame(benchmark::State& state) {
  WorldRun run;
  bench::FramesCountingAllocations(state, *run.engine);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
