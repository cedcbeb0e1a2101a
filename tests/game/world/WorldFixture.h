// A headless engine with every layer and the game's components, for the
// world's tests: scenes from tests/data/game (world_*.json) or from text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/EngineSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "game/RegisterGame.h"
#include "game/progress/Game.h"
#include "tests/support/GlmExpect.h"
#include "tests/support/TestSupport.h"

namespace worldtest {

class WorldTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine.reset();
    game::Game::InitNewGameValues();
  }
  // A fresh engine on the scene file tests/data/game/scenes/NAME.json (or
  // the game's assets/scenes/NAME.json), begun as the executable begins it.
  void Start(const std::string& scene, uint64_t seed = 1) {
    engine.reset();
    game::Game::InitNewGameValues();
    engine = testsupport::MakeEngine(seed);
    engine->assets().AddDir(std::string(WINGOVER_TEST_DATA_DIR) + "/game");
    engine->assets().AddDir(dir.path());
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    game::RegisterComponents(engine->registry());
    game::BeginRun(*engine, scene);
  }
  // The scene written out first, so that it loads like any other.
  void StartText(const std::string& text, uint64_t seed = 1) {
    std::filesystem::create_directories(dir.File("scenes"));
    testsupport::WriteFile(dir.File("scenes/from_text.json"), text);
    Start("from_text", seed);
  }
  // The load error of a scene given as text ("" when it loads).
  std::string LoadError(const std::string& text) {
    if (!engine) {
      engine = testsupport::MakeEngine();
      engine->assets().AddDir(std::string(WINGOVER_TEST_DATA_DIR) + "/game");
      app::InstallEngineLayers(*engine, app::EngineSetup{});
      game::RegisterComponents(engine->registry());
    }
    return testsupport::SceneLoadError(*engine, text, "bad.json");
  }
  engine::Entity* Named(const std::string& name) const {
    for (const auto& e : engine->entities())
      if (e && e->name == name) return e.get();
    return nullptr;
  }
  template <class T>
  T* Get(const std::string& entityName) const {
    engine::Entity* e = Named(entityName);
    return e ? e->GetComponent<T>() : nullptr;
  }
  void Frames(int n) { engine->RunFrames(n); }
  void Seconds(double s) { engine->RunFrames(static_cast<int>(s * 60.0 + 0.5)); }

  testsupport::TempDir dir;
  std::unique_ptr<engine::Engine> engine;
};

using testsupport::ExpectVec;

}  // namespace worldtest
