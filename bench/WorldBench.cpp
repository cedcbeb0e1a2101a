// The endless world (the demo scene's 6 x 6 tiles, on the null renderer): a
// cycle of the world in each direction, with the frame after it, in which the
// physics takes the moved volumes and tiles show and hide by their routines as
// the camera's volume meets them, and the conditional objects of the carried
// row come and go. Reports the game's heap allocations per shift (the goal:
// none) and the time of a shift alone, and of plain frames of the scene.
#include <benchmark/benchmark.h>

#include "bench/Allocations.h"
#include "bench/BenchEngine.h"
#include "engine/core/Engine.h"
#include "game/progress/DataTypes.h"
#include "game/world/WorldTileManager.h"

namespace {

struct WorldRun : bench::SceneRun {
  game::WorldTileManager* world = nullptr;

  WorldRun() : SceneRun("world_demo") {
    world = engine->FindComponent<game::WorldTileManager>();
    engine->RunFrames(240);  // the plane down at its flight level, the first tiles shown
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

// Cycles in the benchmark's direction, each followed by `framesAfter` frames.
void Shifts(benchmark::State& state, int framesAfter) {
  const auto d = static_cast<game::DataTypes::Direction>(state.range(0));
  WorldRun run;
  run.WarmUp(d);
  uint64_t shifts = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    run.world->CycleWorld(d);
    if (framesAfter) run.engine->RunFrames(framesAfter);
    ++shifts;
  }
  state.counters["allocs_per_shift"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(shifts);
}

// The delayed shows and hides (up to 0.1 s) come due in the 8 frames after it.
void BM_WorldShiftAndItsFrame(benchmark::State& state) { Shifts(state, 8); }
BENCHMARK(BM_WorldShiftAndItsFrame)->ArgName("direction")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_WorldShiftAlone(benchmark::State& state) { Shifts(state, 0); }
BENCHMARK(BM_WorldShiftAlone)->ArgName("direction")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_WorldFrame(benchmark::State& state) {
  WorldRun run;
  bench::FramesCountingAllocations(state, *run.engine);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
