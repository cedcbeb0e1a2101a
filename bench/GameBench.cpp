// The game scene as a player sees it: every engine layer, the real scene and
// its designer data, the player's plane flying. The simulation frame runs on
// the null renderer (update, physics, routines, animators, interface); the GL
// frame draws it at 1280 x 720 offscreen and waits for the picture each time
// (offscreen nothing is shown, and the software rasteriser would otherwise
// skip the work). Reports CPU per frame of the process and of the main thread,
// draw calls and the game's own heap allocations per frame.

#include <benchmark/benchmark.h>

#include "bench/Allocations.h"
#include "bench/BenchEngine.h"
#include "bench/CpuTime.h"
#include "engine/core/Engine.h"
#include "engine/render/GlRenderer.h"
#include "game/RegisterGame.h"

namespace {

using bench::ProcessSeconds;
using bench::ThreadSeconds;

// `level`: the level the game starts at (6: the busiest, every kind of AI
// plane and the world's tiles around the player).
const char* AtLevel(int level, const char* scene) {
  game::SetNewGameLevel(level);  // before the scene loads: its game begins at once
  return scene;
}

struct GameRun : bench::SceneRun {
  GameRun(bool gl, const char* scene, int level) : SceneRun(AtLevel(level, scene), gl) {}
  ~GameRun() { game::SetNewGameLevel(1); }
};

void GameFrames(benchmark::State& state, bool gl, float renderScale = 1, const char* scene = "game", int level = 1) {
  GameRun run(gl, scene, level);
  auto* glr = dynamic_cast<engine::GlRenderer*>(run.renderer);
  if (gl && !glr) {
    state.SkipWithError("no offscreen OpenGL");
    return;
  }
  if (glr) glr->SetRenderScale(renderScale);
  run.engine->RunFrames(240);  // input enabled, plane flying, buffers at their working size
  if (glr) glr->Finish();      // and the rasteriser's shaders compiled
  uint64_t frames = 0, drawCalls = 0, triangles = 0;
  const double thread0 = ThreadSeconds(), process0 = ProcessSeconds();
  const uint64_t allocs0 = bench::AllocationCount();
  for (auto _ : state) {
    run.engine->Frame();
    if (glr) glr->Finish();
    ++frames;
    drawCalls += static_cast<uint64_t>(run.renderer->stats().drawCalls);
    triangles += static_cast<uint64_t>(run.renderer->stats().triangles);
  }
  const double n = static_cast<double>(frames);
  state.counters["main_thread_cpu_ms_per_frame"] = (ThreadSeconds() - thread0) * 1000.0 / n;
  state.counters["process_cpu_ms_per_frame"] = (ProcessSeconds() - process0) * 1000.0 / n;
  state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls) / n;
  state.counters["triangles_per_frame"] = static_cast<double>(triangles) / n;
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - allocs0) / n;
}

void BM_GameFrameGl1280x720(benchmark::State& state) { GameFrames(state, true); }
// The picture at a share of the screen's pixels (percent), scaled up.
void BM_GameFrameGlRenderScale(benchmark::State& state) {
  GameFrames(state, true, static_cast<float>(state.range(0)) / 100.0f);
}
void BM_GameSimulationFrame(benchmark::State& state) { GameFrames(state, false); }
void BM_GameSimulationFrameLevel6(benchmark::State& state) { GameFrames(state, false, 1, "game", 6); }
void BM_GameFrameGl1280x720Level6(benchmark::State& state) { GameFrames(state, true, 1, "game", 6); }
// The menu as a new player first sees it (the picture the window comparison takes).
void BM_MenuFrameGl1280x720(benchmark::State& state) { GameFrames(state, true, 1, "menu"); }

}  // namespace

BENCHMARK(BM_GameFrameGl1280x720)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_GameFrameGlRenderScale)
    ->Arg(50)->Arg(75)->Arg(100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_GameSimulationFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameSimulationFrameLevel6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameGl1280x720Level6)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_MenuFrameGl1280x720)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
