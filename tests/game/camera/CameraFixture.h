// A headless engine with the null renderer (1280 x 720 unless resized), the
// interface layer, every game component and an in-memory preference store;
// entities are made from their scene JSON so that tests read like designer data.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Texture.h"
#include "engine/ui/RegisterUi.h"
#include "game/RegisterGame.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/GlmExpect.h"
#include "tests/support/TestSupport.h"

namespace cameratest {

class CameraFixture : public ::testing::Test {
 protected:
  void SetUp() override { Start(""); }
  void TearDown() override {
    engine.reset();
    game::SetPreferenceStore(nullptr);
  }
  // A fresh engine over a store at `prefsPath` ("" keeps it in memory).
  void Start(const std::string& prefsPath) {
    game::SetPreferenceStore(nullptr);
    engine.reset();
    store.reset();
    store = std::make_unique<engine::PreferenceStore>(prefsPath);
    game::SetPreferenceStore(store.get());
    engine = testsupport::MakeEngine();
    engine::RenderConfig config;
    config.backend = engine::RenderBackend::Null;
    renderer = static_cast<engine::NullRenderer*>(engine::RegisterRender(*engine, config));
    engine::RegisterUi(*engine);
    game::RegisterComponents(engine->registry());
  }
  // Replaces the engine with one that draws with GL offscreen (SDL's offscreen
  // driver); false when this machine cannot.
  bool StartOffscreen(int width = 64, int height = 64) {
    engine.reset();
    rendertest::RenderEngine r = rendertest::RenderEngine::Offscreen(width, height);
    engine = std::move(r.engine);
    gl = r.renderer;
    renderer = nullptr;
    engine::RegisterUi(*engine);
    game::RegisterComponents(engine->registry());
    return r.hasGl();
  }
  // One frame drawn and read back: the pixel in the middle.
  glm::ivec3 MiddlePixel() {
    engine->Frame();
    engine::RgbImage image;
    EXPECT_TRUE(gl->ReadFrame(image));
    return image.pixels.empty() ? glm::ivec3(-1) : image.At(image.width / 2, image.height / 2);
  }
  // Entities given as JSON objects (comma-separated), built and made live.
  engine::Entity* Spawn(const std::string& entities) {
    auto roots =
        engine::SceneLoader::BuildSceneFromText(*engine, "{ \"entities\": [" + entities + "] }", "test.json");
    for (auto* r : roots) engine->Adopt(r);
    return roots.empty() ? nullptr : roots.front();
  }
  // The load error of these entities, or "" when they load.
  std::string LoadError(const std::string& entities) {
    try {
      auto roots =
          engine::SceneLoader::BuildSceneFromText(*engine, "{ \"entities\": [" + entities + "] }", "test.json");
      for (auto* r : roots) engine->DestroyImmediate(r);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  void Seconds(double s, double fps = 60) {
    for (int i = 0, n = static_cast<int>(s * fps + 0.5); i < n; ++i) engine->Frame(1.0 / fps);
  }

  std::unique_ptr<engine::PreferenceStore> store;
  std::unique_ptr<engine::Engine> engine;
  engine::NullRenderer* renderer = nullptr;
  engine::Renderer* gl = nullptr;  // after StartOffscreen
};

using rendertest::ColorDistance;
using rendertest::Rgb;

#define REQUIRE_OFFSCREEN_GL(fixture) \
  if (!(fixture).StartOffscreen()) GTEST_SKIP() << "no offscreen OpenGL on this machine"

using testsupport::ExpectRotation;
using testsupport::ExpectVec;

}  // namespace cameratest
