// Scene and template files through a real headless engine with every engine
// layer and the game's components registered: build, adopt, run two frames.
// A file with "entities" is read as a scene, anything else as a template.
// A LoadError is the expected answer to bad data; anything else escaping,
// a crash or a sanitizer report is a finding.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "app/EngineSetup.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::PreferenceStore prefs;  // memory only
  game::SetPreferenceStore(&prefs);
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::EngineConfig config;
  config.headless = true;
  config.seed = 1;
  config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  engine::Engine engine(config);
  app::EngineSetup setup;
  setup.headless = true;
  app::InstallEngineLayers(engine, setup);
  game::RegisterComponents(engine.registry());
  try {
    if (text.find("\"entities\"") != std::string::npos) {
      for (engine::Entity* root : engine::SceneLoader::BuildSceneFromText(engine, text, "fuzz.json"))
        engine.Adopt(root);
    } else {
      auto t = engine::SceneLoader::ParseTemplate(engine, "fuzz", text, "fuzz.json");
      engine.Instantiate(*t);
    }
    engine.RunFrames(2);
  } catch (const engine::LoadError&) {
  }
  return 0;
}
