// A headless engine with the null renderer (1280 x 720), the interface layer,
// every game component and an in-memory preference store, for the in-game
// interface: entities are made from their scene JSON so that tests read like
// designer data, and time runs in whole frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"
#include "game/RegisterGame.h"
#include "game/progress/Game.h"
#include "tests/support/TestSupport.h"

namespace guitest {

class GuiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<engine::PreferenceStore>("");
    game::SetPreferenceStore(store.get());
    game::Game::stats = {};
    engine = testsupport::MakeEngine();
    engine::RenderConfig config;
    config.backend = engine::RenderBackend::Null;
    engine::RegisterRender(*engine, config);
    engine::RegisterUi(*engine);
    game::RegisterComponents(engine->registry());
  }
  void TearDown() override {
    engine.reset();
    game::SetPreferenceStore(nullptr);
  }
  // Entities given as JSON objects (comma-separated), built and made live.
  engine::Entity* Spawn(const std::string& entities) {
    auto roots =
        engine::SceneLoader::BuildSceneFromText(*engine, "{ \"entities\": [" + entities + "] }", "test.json");
    for (auto* r : roots) engine->Adopt(r);
    return roots.empty() ? nullptr : roots.front();
  }
  // Expects these entities to fail to load at `place` with `expected` in the message.
  void ExpectLoadError(const std::string& entities, const std::string& place, const std::string& expected) {
    testsupport::ExpectLoad(*engine, "{ \"entities\": [" + entities + "] }", "test.json", place, expected);
  }
  template <class T>
  T& Find(const std::string& entityName) {
    engine::Entity* e = engine->Find(entityName);
    T* t = e ? e->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << entityName;
    return *t;
  }
  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) engine->Frame(1.0 / 60);
  }

  std::unique_ptr<engine::PreferenceStore> store;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace guitest
