// The application shell's frames on the null renderer, as a player meets
// them: the start-up while its logos fade and the menu waits, loaded and held
// back; the menu while its screen fader runs a flash; a frame of the time
// scale sliding to a stop; the game paused and resumed; the menu under the
// desktop video's overlay. Each counts the heap allocations per frame of the
// whole scene (the shell's own are meant to be none) and the time of a frame. And a screen capture of
// 1280 x 720 under offscreen GL: the read-back and the preview's copy.
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/EngineSetup.h"
#include "bench/Allocations.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/DesktopRewardedVideo.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIRawImage.h"
#include "game/RegisterGame.h"
#include "game/app/App.h"
#include "game/app/AdsManager.h"
#include "game/app/AppManager.h"
#include "game/app/SceneManagerGame.h"
#include "game/app/ScreenFader.h"
#include "game/app/ScreenshotManager.h"

namespace {

struct AppRun {
  std::unique_ptr<engine::PreferenceStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  engine::Renderer* renderer = nullptr;

  explicit AppRun(const std::string& scene, const app::EngineSetup& setup = {}) {
    prefs = std::make_unique<engine::PreferenceStore>();  // in memory
    game::SetPreferenceStore(prefs.get());
    game::App::initDone = false;
    engine::EngineConfig config;
    config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
    engine = std::make_unique<engine::Engine>(config);
    renderer = app::InstallEngineLayers(*engine, setup);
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

// The menu with a flash fading in: a new flash every range(1) frames (each
// one starts a routine, counted with the frames), with the player's reduce
// flashing off (range(0) 0) or on (1: softened, at most three a second).
void BM_MenuFlashFrame(benchmark::State& state) {
  AppRun run(game::AppManager::menuSceneName);
  run.engine->RunFrames(120);  // its opening fade from black is over
  game::ScreenFader* fader = run.engine->FindComponent<game::ScreenFader>();
  if (!fader) {
    state.SkipWithError("no screen fader in the menu");
    return;
  }
  fader->SetReduceFlashing(state.range(0) == 1);
  const uint64_t every = static_cast<uint64_t>(state.range(1));
  uint64_t frames = 0, fading = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    if (frames % every == 0) fader->FadeScreenIn(glm::vec4(1), false, false);
    run.engine->Frame();
    ++frames;
    fading += fader->fading() ? 1 : 0;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
  state.counters["share_fading"] = static_cast<double>(fading) / static_cast<double>(frames);
}
BENCHMARK(BM_MenuFlashFrame)->Args({0, 30})->Args({1, 30})->Args({1, 10})->MinTime(1.0);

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

// The game paused and resumed by its scene manager, a second of each: the
// keys read every frame, the pause layout, the HUD sliding, the game's dim and
// the sounds paused and played again (each change starts routines and
// animations, counted with the frames).
void BM_GamePauseFrame(benchmark::State& state) {
  AppRun run(game::AppManager::gameSceneName);
  run.prefs->SetInt("pref_tutorialshown", 1);  // read at the scene's start, a frame from now
  auto* scene = run.engine->FindComponent<game::SceneManagerGame>();
  if (!scene) {
    state.SkipWithError("no scene manager in the game");
    return;
  }
  run.engine->RunFrames(240);  // control has come
  uint64_t frames = 0, paused = 0, allocsPaused = 0, allocsRunning = 0, allocsToggling = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    if (frames % 60 == 0) {
      if (run.engine->time().timeScale == 0)
        scene->UnpauseGame();
      else
        scene->PauseGame();
    }
    run.engine->Frame();
    ++frames;
    const bool isPaused = run.engine->time().timeScale == 0;
    paused += isPaused ? 1 : 0;
    const uint64_t made = bench::AllocationCount() - before;
    if (frames % 60 == 1)
      allocsToggling += made;
    else
      (isPaused ? allocsPaused : allocsRunning) += made;
  }
  const double half = static_cast<double>(frames) / 2, toggles = static_cast<double>(frames) / 60;
  // The game's own running frames allocate (its AI planes come and go); a paused frame should not.
  state.counters["allocs_per_paused_frame"] = static_cast<double>(allocsPaused) / (half - toggles / 2);
  state.counters["allocs_per_running_frame"] = static_cast<double>(allocsRunning) / (half - toggles / 2);
  state.counters["allocs_per_pause_or_resume"] = static_cast<double>(allocsToggling) / toggles;
  state.counters["share_paused"] = static_cast<double>(paused) / static_cast<double>(frames);
}
BENCHMARK(BM_GamePauseFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The menu while the desktop's stand-in video plays over it: the overlay
// follows the countdown and rewrites its text once a second. Its 5 s are 300
// frames, so the run stops there.
void BM_RewardedVideoOverlayFrame(benchmark::State& state) {
  AppRun run(game::AppManager::menuSceneName);
  game::AdsManager* ads = game::AppManager::Find(*run.engine)->adsManager.Get();
  while (!ads->IsReady()) run.engine->Frame();
  ads->ShowAd();
  run.engine->Frame();
  const auto* video = run.engine->GetSubsystem<engine::DesktopRewardedVideo>();
  uint64_t frames = 0, showing = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    run.engine->Frame();
    ++frames;
    showing += video->showing() ? 1 : 0;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
  state.counters["share_showing"] = static_cast<double>(showing) / static_cast<double>(frames);
}
BENCHMARK(BM_RewardedVideoOverlayFrame)->Iterations(280)->Unit(benchmark::kMicrosecond);

// One 1280 x 720 capture of a drawn game frame, as the screenshot manager
// makes it at the end of a frame: the frame read back, then copied into the
// preview's picture. Allocations per capture at an unchanged size.
void BM_ScreenshotCapture1280x720(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  app::EngineSetup setup;
  setup.offscreenGl = true;
  AppRun run(game::AppManager::gameSceneName, setup);
  if (!run.renderer || !run.renderer->hasGpu()) {
    state.SkipWithError("no offscreen OpenGL");
    return;
  }
  run.engine->RunFrames(30);
  game::ScreenshotManager* manager = run.engine->FindComponent<game::ScreenshotManager>();
  engine::UIRawImage* preview = manager ? manager->screenshotPreview.Get() : nullptr;
  if (!preview) {
    state.SkipWithError("no screenshot manager in the game scene");
    return;
  }
  engine::RgbImage& snap = manager->snap;
  run.renderer->ReadFrame(snap);  // the read-back buffers at their size
  preview->SetTexture(snap);
  uint64_t captures = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    run.renderer->ReadFrame(snap);
    preview->SetTexture(snap);
    ++captures;
  }
  state.counters["allocs_per_capture"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(captures);
  state.counters["width"] = snap.width;
  state.counters["height"] = snap.height;
}
BENCHMARK(BM_ScreenshotCapture1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
