// wingover: parses the flags, builds the engine with its layers, registers the
// game's components and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/AutoPilot.h"
#include "app/DemoOrbit.h"
#include "app/EngineSetup.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/GlRenderer.h"
#include "game/RegisterGame.h"

namespace {

struct StoreInstall {
  explicit StoreInstall(engine::PreferenceStore& s) { game::SetPreferenceStore(&s); }
  ~StoreInstall() { game::SetPreferenceStore(nullptr); }
};

int Run(const app::Options& o) {
  // The store outlives the engine: components that save in their last hooks,
  // as the scene is torn down, still reach it.
  engine::PreferenceStore prefs(o.prefs.empty() ? engine::PreferenceStore::DefaultPath() : o.prefs);
  StoreInstall storeInstall(prefs);
  engine::EngineConfig config;
  config.headless = o.headless;
  config.seed = o.seed;
  config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  engine::Engine engine(config);
  // Headless runs draw nothing, except that a screenshot may still be
  // rendered offscreen when SDL's offscreen driver is asked for.
  app::EngineSetup setup;
  setup.headless = o.headless;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  setup.offscreenGl = o.headless && !o.screenshot.empty() && driver && std::strcmp(driver, "offscreen") == 0;
  setup.safeArea = o.safeArea;
  engine::Renderer* renderer = app::InstallEngineLayers(engine, setup);
  auto* gl = dynamic_cast<engine::GlRenderer*>(renderer);
  app::DemoOrbit::Register(engine.registry());
  game::RegisterComponents(engine.registry());
  // A window that could not open (or that nobody can see) leaves a headless
  // run, bounded like one.
  const bool windowed = !o.headless && gl && !gl->offscreen();


  if (!o.inputScript.empty()) {
    engine.SetInputScript(engine::InputScript::Load(o.inputScript));
  } else if (o.headless) {
    // Nobody at the controls: the demo pilot flies.
    if (auto* input = engine.GetSubsystem<engine::Input>())
      engine.AddSubsystem(std::make_unique<app::AutoPilot>(*input, o.seed));
  }
  if (!o.trace.empty()) engine.EnableTrace(o.trace);

  engine.LoadSceneNow(o.scene.empty() ? game::StartScene() : o.scene);

  // Windowed play runs on measured time until the window closes; headless runs
  // on the fixed frame delta.
  const double limit = o.seconds ? *o.seconds : (o.frames || windowed ? 0 : 10.0);
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  for (long long frame = 0;; ++frame) {
    if (o.frames && frame >= *o.frames) break;
    if (limit > 0 && engine.time().realTime >= limit - 1e-9) break;
    if (windowed) {
      if (engine.targetFrameRate > 0) {
        auto next = last + std::chrono::duration<double>(1.0 / engine.targetFrameRate);
        std::this_thread::sleep_until(next);
      }
      Clock::time_point now = Clock::now();
      double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      engine.Frame(frame == 0 ? -1 : dt);
    } else {
      engine.Frame();
    }
    if (engine.quitRequested()) break;
  }

  int status = 0;
  if (!o.screenshot.empty()) {
    engine::RgbImage image;
    if (!renderer->ReadFrame(image)) {
      engine::LogError("no screenshot: screenshots need OpenGL (a display, or SDL_VIDEODRIVER=offscreen with --headless)");
      status = 1;
    } else if (!engine::WritePng(o.screenshot, image)) {
      status = 1;
    } else {
      engine::LogInfo("screenshot " + std::to_string(image.width) + "x" + std::to_string(image.height) + " written to " +
                      o.screenshot);
    }
  }
  return status;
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
