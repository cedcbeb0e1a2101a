// wingover: parses the flags, builds the engine with its layers, registers the
// game's components and runs the frame loop.
#include <cstdio>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/DemoOrbit.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"

namespace {

int Run(const app::Options& o) {
  engine::EngineConfig config;
  config.headless = o.headless;
  config.seed = o.seed;
  config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  engine::Engine engine(config);
  app::DemoOrbit::Register(engine.registry());
  game::RegisterComponents(engine.registry());

  engine::PreferenceStore prefs(o.prefs.empty() ? engine::PreferenceStore::DefaultPath() : o.prefs);
  game::SetPreferenceStore(&prefs);

  if (!o.inputScript.empty()) engine.SetInputScript(engine::InputScript::Load(o.inputScript));
  if (!o.trace.empty()) engine.EnableTrace(o.trace);

  engine.LoadSceneNow(o.scene.empty() ? game::StartScene() : o.scene);

  if (!o.headless) engine::LogInfo("no window layer in this build yet: running headless");
  double limit = o.seconds ? *o.seconds : (o.frames ? 0 : 10.0);
  for (long long frame = 0;; ++frame) {
    if (o.frames && frame >= *o.frames) break;
    if (!o.frames && engine.time().realTime >= limit - 1e-9) break;
    engine.Frame();
    if (engine.quitRequested()) break;
  }
  game::SetPreferenceStore(nullptr);
  return 0;
}

}  // namespace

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
