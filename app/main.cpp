// wingover: parses the flags, builds the engine with its layers, registers the
// game's components and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "app/AutoPilot.h"
#include "app/DemoOrbit.h"
#include "app/EngineSetup.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/core/Replay.h"
#include "engine/input/Input.h"
#include "engine/platform/LocalShareSheet.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"
#include "engine/render/GlRenderer.h"
#include "game/RegisterGame.h"
#include "game/progress/DataTypes.h"

namespace {

#ifndef WINGOVER_BUILD_ID
#define WINGOVER_BUILD_ID "unknown"
#endif
constexpr const char* kBuildId = WINGOVER_BUILD_ID;

struct StoreInstall {
  explicit StoreInstall(engine::PreferenceStore& s) { game::SetPreferenceStore(&s); }
  ~StoreInstall() { game::SetPreferenceStore(nullptr); }
};

// Plays the recorded frames with their deltas and checks every recorded state.
int PlayBack(engine::Engine& engine, const engine::Replay& replay, bool windowed) {
  auto* screen = engine.GetSubsystem<engine::Screen>();
  using Clock = std::chrono::steady_clock;
  Clock::time_point due = Clock::now();
  size_t nextHash = 0;
  const auto& frames = replay.frames;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (screen && (screen->width() != frames[i].screenWidth || screen->height() != frames[i].screenHeight))
      screen->SetSize(frames[i].screenWidth, frames[i].screenHeight);
    if (windowed) {
      due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames[i].delta));
      std::this_thread::sleep_until(due);
    }
    engine.SetLoadPiecesForNextFrame(frames[i].loadPieces);
    engine.Frame(frames[i].delta);
    const uint64_t frame = i + 1;
    if (nextHash < replay.hashes.size() && replay.hashes[nextHash].first == frame) {
      const std::string differs = engine::FirstDifference(replay.hashes[nextHash].second, engine::HashState(engine));
      if (!differs.empty()) {
        std::printf("replay diverged at frame %llu: '%s' differs\n", static_cast<unsigned long long>(frame),
                    differs.c_str());
        return 3;
      }
      ++nextHash;
    }
    if (engine.quitRequested()) {
      std::printf("replay stopped at frame %llu of %zu: the window was closed\n",
                  static_cast<unsigned long long>(frame), frames.size());
      return 0;
    }
  }
  if (!replay.complete)
    std::printf("replay cut short: it ends inside frame %zu; played its %zu whole frames\n", frames.size() + 1,
                frames.size());
  std::printf("replay verified: %zu frames\n", frames.size());
  return 0;
}

int Screenshot(engine::Renderer& renderer, const std::string& file) {
  engine::RgbImage image;
  if (!renderer.ReadFrame(image)) {
    engine::LogError("no screenshot: screenshots need OpenGL (a display, or SDL_VIDEODRIVER=offscreen with --headless)");
    return 1;
  }
  if (!engine::WritePng(file, image)) return 1;
  engine::LogInfo("screenshot " + std::to_string(image.width) + "x" + std::to_string(image.height) + " written to " +
                  file);
  return 0;
}

int Run(const app::Options& o) {
  std::optional<engine::Replay> replay;
  if (!o.replay.empty()) {
    replay = engine::Replay::Load(o.replay);
    if (replay->header.level > app::Options::kMaxLevel)
      throw std::runtime_error(o.replay + ": level " + std::to_string(replay->header.level) + ": expected 1 to " +
                               std::to_string(app::Options::kMaxLevel));
    if (replay->header.build != kBuildId)
      std::printf("replay recorded by build %s, this is build %s: playing it all the same\n",
                  replay->header.build.c_str(), kBuildId);
  }
  const bool headless = replay ? !o.window : o.headless;
  // The store outlives the engine: components that save in their last hooks,
  // as the scene is torn down, still reach it. A replay keeps the player's
  // store out of it: it starts from the values recorded, in memory.
  const std::string prefsPath = replay ? "" : o.prefs.empty() ? engine::PreferenceStore::DefaultPath() : o.prefs;
  engine::PreferenceStore prefs(prefsPath);
  if (replay) prefs.ImportJson(replay->header.prefs);
  StoreInstall storeInstall(prefs);
  engine::EngineConfig config;
  config.headless = headless;
  config.seed = replay ? replay->header.seed : o.seed;
  config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  engine::Engine engine(config);
  // Headless runs draw nothing, except that a screenshot may still be
  // rendered offscreen when SDL's offscreen driver is asked for.
  app::EngineSetup setup;
  setup.headless = headless;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  setup.offscreenGl = headless && !o.screenshot.empty() && driver && std::strcmp(driver, "offscreen") == 0;
  setup.safeArea = o.safeArea;
  setup.renderScale = o.renderScale;
  setup.keepFrames = !headless && !o.screenshot.empty();
  engine::Renderer* renderer = app::InstallEngineLayers(engine, setup);
  auto* screen = engine.GetSubsystem<engine::Screen>();
  if (replay && screen) {
    const auto& h = replay->header;
    screen->SetInsets({h.safeArea[0], h.safeArea[1], h.safeArea[2], h.safeArea[3]});
    if (h.screenWidth > 0 && h.screenHeight > 0) screen->SetSize(h.screenWidth, h.screenHeight);
  }
  auto* gl = dynamic_cast<engine::GlRenderer*>(renderer);
  app::DemoOrbit::Register(engine.registry());
  game::RegisterComponents(engine.registry());
  game::SetNewGameLevel(replay ? replay->header.level : o.level);
  // A window that could not open (or that nobody can see) leaves a headless
  // run, bounded like one.
  const bool windowed = !o.headless && gl && !gl->offscreen();
  // A player who shares a screenshot in a window finds it beside the store;
  // other runs only count shares.
  if (windowed && !prefsPath.empty())
    if (auto* sheet = engine.GetSubsystem<engine::LocalShareSheet>())
      sheet->SetFolder((std::filesystem::path(prefsPath).parent_path() / "screenshots").string());
  // The game's frame rate, until a start-up scene asks for its own.
  engine.targetFrameRate = game::Constant{}.targetFrameRate;
  // A window's background loads keep to their time budget; a headless run
  // counts each piece at its nominal cost, so that it repeats.
  engine.measuredLoadBudget = windowed && !replay;

  if (replay) {
    engine.SetInputScript(replay->input);
  } else if (!o.inputScript.empty()) {
    engine.SetInputScript(engine::InputScript::Load(o.inputScript));
  } else if (o.headless) {
    // Nobody at the controls: the demo pilot flies.
    if (auto* input = engine.GetSubsystem<engine::Input>())
      engine.AddSubsystem(std::make_unique<app::AutoPilot>(*input, o.seed));
  }
  if (!o.trace.empty()) engine.EnableTrace(o.trace);

  const std::string scene = replay ? replay->header.scene : o.scene.empty() ? game::StartScene() : o.scene;
  std::unique_ptr<engine::ReplayRecorder> recorder;
  if (!o.record.empty()) {
    engine::ReplayHeader h;
    h.build = kBuildId;
    h.seed = o.seed;
    h.scene = scene;
    h.level = o.level;
    if (screen) {
      h.screenWidth = screen->width();
      h.screenHeight = screen->height();
      const engine::ScreenInsets& in = screen->insets();
      h.safeArea[0] = in.left;
      h.safeArea[1] = in.bottom;
      h.safeArea[2] = in.right;
      h.safeArea[3] = in.top;
    }
    h.prefs = prefs.ExportJson();
    recorder = std::make_unique<engine::ReplayRecorder>(o.record, h);
    recorder->Attach(engine, h.screenWidth, h.screenHeight);
  }

  game::BeginRun(engine, scene);
  if (replay) {
    const int status = PlayBack(engine, *replay, windowed);
    if (status != 0) return status;
    return o.screenshot.empty() ? 0 : Screenshot(*renderer, o.screenshot);
  }

  // Windowed play runs on measured time until the window closes; headless runs
  // on the fixed frame delta.
  const double limit = o.seconds ? *o.seconds : (o.frames || windowed ? 0 : 10.0);
  // A window's frames are paced at the target rate where vsync does not hold
  // them (measured by the pacer); headless frames run as fast as they go.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  engine::FramePacer pacer;
  double last = seconds();
  for (long long frame = 0;; ++frame) {
    if (o.frames && frame >= *o.frames) break;
    if (limit > 0 && engine.time().realTime >= limit - 1e-9) break;
    if (windowed) {
      const double now = seconds();
      const double dt = now - last;
      last = now;
      engine.Frame(frame == 0 ? -1 : dt);
      const double sleep = pacer.AfterFrame(
          {seconds(), gl->lastSwapSeconds(), gl->swapInterval(), gl->refreshHz(), engine.targetFrameRate});
      if (sleep >= 0.001) SDL_Delay(static_cast<Uint32>(sleep * 1000));
    } else {
      engine.Frame();
    }
    if (recorder) recorder->EndFrame(engine, screen ? screen->width() : 0, screen ? screen->height() : 0);
    if (engine.quitRequested()) break;
  }
  if (recorder) recorder->Finish(engine);
  return o.screenshot.empty() ? 0 : Screenshot(*renderer, o.screenshot);
}

}  // namespace

// SDL's desktop session support keeps a D-Bus buffer to the end; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  app::Options o;
  try {
    o = app::ParseOptions(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wingover: %s\n%s", e.what(), app::Usage());
    return 2;
  }
  if (o.help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }
  try {
    return Run(o);
  } catch (const std::exception& e) {
    engine::LogError(e.what());
    return 1;
  }
}
