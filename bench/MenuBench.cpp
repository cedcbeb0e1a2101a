// The menu's plane carousel with the game's seven planes, on the null
// renderer: idle (the centred plane spins, hovers), dragged by a finger to and
// fro within a cell, flung across cells and coasting to a snap, and with the
// other planes sliding out after the touch; and the frame that builds it. Each counts the heap allocations
// per frame of the whole scene; the carousel's own steps are meant to make
// none, and a change of the centred plane (its texts, the stored selection) is
// counted apart.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/EngineSetup.h"
#include "bench/Allocations.h"
#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScrollView.h"
#include "game/RegisterGame.h"
#include "game/app/AppManager.h"
#include "game/gui/menu/GUIMenu.h"
#include "game/gui/menu/SelectPlanePanel.h"
#include "game/progress/Game.h"

namespace {

struct MenuRun {
  std::unique_ptr<engine::PreferenceStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  game::SelectPlanePanel* panel = nullptr;
  engine::UIScrollView* scroll = nullptr;

  explicit MenuRun(int settleFrames = 120) {
    prefs = std::make_unique<engine::PreferenceStore>();  // in memory
    game::SetPreferenceStore(prefs.get());
    game::Game::selectedPlayerPlaneID.clear();
    engine::EngineConfig config;
    config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
    engine = std::make_unique<engine::Engine>(config);
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    game::RegisterComponents(engine->registry());
    game::BeginRun(*engine, game::AppManager::menuSceneName);
    engine->RunFrames(settleFrames);  // built, faded in, settled
    if (game::GUIMenu* g = engine->FindComponent<game::GUIMenu>()) panel = g->selectPlanePanel();
    scroll = engine->FindComponent<engine::UIScrollView>();
  }
  ~MenuRun() {
    engine.reset();
    game::SetPreferenceStore(nullptr);
  }
  bool ok(benchmark::State& state) const {
    if (panel && scroll && panel->optionCount == 7) return true;
    state.SkipWithError("no carousel of seven planes in the menu");
    return false;
  }
};

// Frames counted, with the allocations of frames that changed the centred plane kept apart.
struct Counts {
  uint64_t frames = 0, allocs = 0, changes = 0, changeAllocs = 0;
  // `input` is what the player does before the frame (a finger's part), counted with it.
  template <class Input>
  void Frame(MenuRun& run, Input input) {
    const int before = run.panel->centeredCellIndex;
    const uint64_t a = bench::AllocationCount();
    input();
    run.engine->Frame();
    const uint64_t made = bench::AllocationCount() - a;
    if (run.panel->centeredCellIndex != before) {
      ++changes;
      changeAllocs += made;
    } else {
      ++frames;
      allocs += made;
    }
  }
  void Report(benchmark::State& state) const {
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["plane_changes"] = static_cast<double>(changes);
    state.counters["allocs_per_plane_change"] =
        changes ? static_cast<double>(changeAllocs) / static_cast<double>(changes) : 0;
  }
};

// The menu's first frame, in which the carousel is built: seven plane models
// made, simplified and dressed, and the cells copied. The scene is read before.
void BM_MenuCarouselBuildFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<MenuRun>(0);
    state.ResumeTiming();
    run->engine->Frame();
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuCarouselBuildFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_MenuCarouselIdle(benchmark::State& state) {
  MenuRun run;
  if (!run.ok(state)) return;
  Counts c;
  for (auto _ : state) c.Frame(run, [] {});
  c.Report(state);
}
BENCHMARK(BM_MenuCarouselIdle)->MinTime(1.0);

// A finger on the carousel moving 150 units one way and back, 5 units a frame:
// the centring step and the other planes revealed, no plane change.
void BM_MenuCarouselDragged(benchmark::State& state) {
  MenuRun run;
  if (!run.ok(state)) return;
  run.scroll->PointerDown();
  run.scroll->BeginDrag();
  Counts c;
  int step = 0;
  for (auto _ : state) c.Frame(run, [&] { run.scroll->Drag({(step++ / 30) % 2 ? 5.0f : -5.0f, 0}); });
  run.scroll->EndDrag();
  run.scroll->PointerUp();
  c.Report(state);
}
BENCHMARK(BM_MenuCarouselDragged)->MinTime(1.0);

// Flicks across the carousel, one way then back, each let go at 2700 units a
// second: the coast over the planes, the snap, the plane changes.
void BM_MenuCarouselFlung(benchmark::State& state) {
  MenuRun run;
  if (!run.ok(state)) return;
  Counts c;
  int frame = 0, direction = -1;
  for (auto _ : state)
    c.Frame(run, [&] {
      const int phase = frame++ % 120;
      if (phase == 0) {
        if (run.panel->centeredCellIndex >= 5) direction = 1;
        if (run.panel->centeredCellIndex <= 1) direction = -1;
        run.scroll->PointerDown();
        run.scroll->BeginDrag();
      }
      if (phase < 5) run.scroll->Drag({static_cast<float>(direction) * 77.0f, 0});
      if (phase == 5) {
        run.scroll->EndDrag();
        run.scroll->PointerUp();
      }
    });
  c.Report(state);
}
BENCHMARK(BM_MenuCarouselFlung)->MinTime(2.0);

// The other planes sliding out 5 s after a touch, and in again at the next:
// each round a touch, the reveal, the wait and the slide.
void BM_MenuCarouselHiding(benchmark::State& state) {
  MenuRun run;
  if (!run.ok(state)) return;
  Counts c;
  uint64_t hidingFrames = 0;
  int frame = 0;
  for (auto _ : state) {
    c.Frame(run, [&] {
      if (frame++ % 420 != 0) return;
      run.scroll->PointerDown();
      run.scroll->PointerUp();
    });
    hidingFrames += run.panel->otherCellsVisible ? 0 : 1;
  }
  c.Report(state);
  state.counters["share_hidden_or_hiding"] = static_cast<double>(hidingFrames) / static_cast<double>(c.frames + c.changes);
}
BENCHMARK(BM_MenuCarouselHiding)->MinTime(2.0);

}  // namespace
