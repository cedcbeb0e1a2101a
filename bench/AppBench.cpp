// The application shell's frames on the null renderer, as a player meets
// them: the start-up while its logos fade and the menu waits, loaded and held
// back; the menu while its screen fader runs a flash; and a frame of the time
// scale sliding to a stop. Each counts the heap allocations per frame of the
// whole scene (the shell's own are meant to be none) and the time of a frame.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/EngineSetup.h"
#include "bench/Allocations.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/app/App.h"
#include "game/app/AppManager.h"
#include "game/app/ScreenFader.h"

namespace {

struct AppRun {
  std::unique_ptr<engine::PreferenceStore> prefs;
  std::unique_ptr<engine::Engine> engine;

  explicit AppRun(const std::string& scene) {
    prefs = std::make_unique<engine::PreferenceStore>();  // in memory
    game::SetPreferenceStore(prefs.get());
    game::App::initDone = false;
    engine::EngineConfig config;
    config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
    engine = std::make_unique<engine::Engine>(config);
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    game::RegisterComponents(engine->registry());
    game::BeginRun(*engine, scene);
  }
  ~AppRun() {
    engine.reset();
    game::SetPreferenceStore(nullptr);
  }
  bool MenuHeld() const {
    const engine::SceneLoadOperation* load = engine->pendingLoad();
    return load && load->progress >= 0.9f && !load->allowSceneActivation;
  }
};

// The start-up's frames once the menu is built and held: the phase machine,
// the logo fades and their animators, the camera's sway and the start-up pass.
// A fresh start-up each round, timed from the first held frame to the last
// frame before the menu comes; the time is that of the round.
void BM_StartUpHeldFrame(benchmark::State& state) {
  uint64_t frames = 0, allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<AppRun>(game::App::initSceneName);
    while (!run->MenuHeld()) run->engine->Frame();
    state.ResumeTiming();
    for (;;) {
      const uint64_t before = bench::AllocationCount();
      run->engine->Frame();
      // The frame that lets the menu in swaps the scenes: not one of these.
      if (run->engine->sceneName() != game::App::initSceneName) break;
      allocs += bench::AllocationCount() - before;
      ++frames;
    }
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["frames_per_start_up"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_StartUpHeldFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

// The menu with a flash fading in: a new flash every half second (each one
// starts a routine, counted with the frames).
void BM_MenuFlashFrame(benchmark::State& state) {
  AppRun run(game::AppManager::menuSceneName);
  run.engine->RunFrames(120);  // its opening fade from black is over
  game::ScreenFader* fader = run.engine->FindComponent<game::ScreenFader>();
  if (!fader) {
    state.SkipWithError("no screen fader in the menu");
    return;
  }
  uint64_t frames = 0, fading = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    if (frames % 30 == 0) fader->FadeScreenIn(glm::vec4(1), false, false);
    run.engine->Frame();
    ++frames;
    fading += fader->fading() ? 1 : 0;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
  state.counters["share_fading"] = static_cast<double>(fading) / static_cast<double>(frames);
}
BENCHMARK(BM_MenuFlashFrame)->MinTime(1.0);

// The menu while the time scale slides to a stop, begun again each time it
// has stopped (each a routine, counted with the frames).
void BM_SlowdownFrame(benchmark::State& state) {
  AppRun run(game::AppManager::menuSceneName);
  run.engine->RunFrames(120);
  game::AppManager* app = game::AppManager::Find(*run.engine);
  uint64_t frames = 0, slowing = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    if (!app->slowingDown()) {
      app->SetDefaultTimescale();
      app->SlowdownTimescale();
    }
    run.engine->Frame();
    ++frames;
    slowing += app->slowingDown() ? 1 : 0;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
  state.counters["share_slowing"] = static_cast<double>(slowing) / static_cast<double>(frames);
}
BENCHMARK(BM_SlowdownFrame)->MinTime(1.0);

}  // namespace
