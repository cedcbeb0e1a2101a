#include "game/app/ScreenshotManager.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/EngineSetup.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Screen.h"
#include "engine/platform/LocalShareSheet.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UIRawImage.h"
#include "game/RegisterGame.h"
#include "game/app/AppManager.h"
#include "game/app/SceneManagerGame.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using game::ScreenshotCallback;

// A camera's sky, a red square in the top-left corner of the screen, the
// preview 960 units wide in the middle, the game's dimming overlay (hidden
// until a pause) and the manager, which pauses through the game's scene
// manager; the App Manager counts the captures of the run.
const char* kScene = R"({ "entities": [
  { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera", "backgroundColor": "#3366CC" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [1920, 1080] } ], "children": [
    { "name": "Corner", "components": [
      { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 200] },
      { "type": "UIImage", "color": "#FF0000" } ] },
    { "id": "dim", "name": "Dim", "components": [
      { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
      { "type": "UIImage", "color": "#000000", "raycastTarget": false }, { "type": "GameFader", "lerpSpeed": 3 } ] },
    { "id": "preview", "name": "Preview", "active": false, "components": [
      { "type": "RectTransform", "sizeDelta": [960, 100] }, { "type": "UIRawImage" } ] } ] },
  { "id": "sm", "name": "Scene Manager", "components": [ { "type": "SceneManagerGame", "gameFader": "#dim/GameFader",
    "screenshotManager": "#shots/ScreenshotManager" } ] },
  { "id": "shots", "name": "Screenshot Manager", "components": [ { "type": "ScreenshotManager",
    "sceneManagerGame": "#sm/SceneManagerGame", "screenshotPreview": "#preview/UIRawImage" } ] }
] })";

// The game's engine layers, headless; with `gl` drawn offscreen at that size
// (the window and the screen resized together, as a desktop window is).
struct Rig {
  std::unique_ptr<engine::Engine> engine = testsupport::MakeEngine();
  engine::Renderer* renderer = nullptr;
  engine::LocalShareSheet* shares = nullptr;
  game::ScreenshotManager* manager = nullptr;
  engine::UIRawImage* preview = nullptr;

  explicit Rig(bool gl, int width = 1280, int height = 720) {
    app::EngineSetup setup;
    if (gl) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setup.offscreenGl = gl;
    // The frame kept in a picture of the window's size: an offscreen surface keeps its first size.
    setup.keepFrames = gl;
    renderer = app::InstallEngineLayers(*engine, setup);
    shares = engine->GetSubsystem<engine::LocalShareSheet>();
    game::RegisterComponents(engine->registry());
    if (!renderer->hasGpu()) return;
    Resize(width, height);
    engine->Frame();  // the surface takes its size in a frame
  }
  bool Ready() {
    engine->Instantiate(game::AppManager::templateName)->name = game::AppManager::entityName;
    for (engine::Entity* root : engine::SceneLoader::BuildSceneFromText(*engine, kScene, "test.json"))
      engine->Adopt(root);
    manager = engine->FindComponent<game::ScreenshotManager>();
    preview = engine->Find("Canvas")->GetComponentInChildren<engine::UIRawImage>(true);
    engine->Frame();
    return manager && preview;
  }
  void Resize(int width, int height) {
    SDL_SetWindowSize(static_cast<engine::GlRenderer*>(renderer)->window(), width, height);
    engine->GetSubsystem<engine::Screen>()->SetSize(width, height);
  }
  // Asked between frames, as a button press during the next one would: that
  // frame is captured. Game over changes nothing drawn here (no interface);
  // a pause dims the frames after it.
  void Capture(ScreenshotCallback callback = ScreenshotCallback::GameOver) {
    manager->CreateScreenshotPreview(callback);
    engine->Frame();
  }
  glm::vec2 previewSize() const { return preview->entity().GetComponent<engine::RectTransform>()->rect().size(); }
  int tracedCaptures() {
    nlohmann::json j;
    engine->BuildTraceLine(&j);
    return j["services"]["screenshots"].get<int>();
  }
};

// The capture is the frame as drawn, at the frame's own size: after the window
// shrank the whole smaller frame is read (not the first size's area), and the
// preview keeps the width its layout gives it at the new frame's proportions.
TEST(ScreenshotManager, ACaptureTakesTheFramesSizeAndThePreviewItsProportions) {
  Rig rig(true, 1920, 1080);
  if (!rig.renderer->hasGpu()) GTEST_SKIP() << "no offscreen OpenGL on this machine";
  ASSERT_TRUE(rig.Ready());
  EXPECT_EQ(rig.manager->snap.width, 1920) << "made at the scene's start at the frame's size";
  struct Case {
    int width, height;
    glm::vec2 preview;
  };
  int captures = 0;
  for (const Case& c : {Case{1920, 1080, {960, 540}}, Case{1000, 800, {960, 768}}, Case{1280, 720, {960, 540}}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    if (c.width != rig.renderer->width()) {
      rig.Resize(c.width, c.height);
      rig.engine->Frame();
      ASSERT_EQ(rig.renderer->width(), c.width) << "the offscreen surface follows the window";
    }
    rig.Capture();
    ++captures;
    const engine::RgbImage& snap = rig.manager->snap;
    ASSERT_EQ(snap.width, c.width);
    ASSERT_EQ(snap.height, c.height);
    EXPECT_EQ(rig.manager->rect.width, static_cast<float>(c.width));
    EXPECT_EQ(rig.manager->rect.height, static_cast<float>(c.height));
    EXPECT_FLOAT_EQ(rig.manager->ratio, static_cast<float>(c.width) / static_cast<float>(c.height));
    EXPECT_FLOAT_EQ(rig.manager->width, c.preview.x);
    EXPECT_FLOAT_EQ(rig.manager->height, c.preview.y);
    EXPECT_NEAR(rig.previewSize().x, c.preview.x, 1e-3f);
    EXPECT_NEAR(rig.previewSize().y, c.preview.y, 1e-3f);
    // The red corner is at the top left of the capture, and the preview shows
    // it at the top of its picture (the interface's rows run bottom up).
    EXPECT_LE(rendertest::ColorDistance(snap.At(5, 5), {255, 0, 0}), 2)
        << snap.At(5, 5).r << "," << snap.At(5, 5).g << "," << snap.At(5, 5).b << " mid "
        << snap.At(c.width / 2, c.height / 2).r << "," << snap.At(c.width / 2, c.height / 2).g << ","
        << snap.At(c.width / 2, c.height / 2).b;
    EXPECT_LE(rendertest::ColorDistance(snap.At(c.width - 5, c.height - 5), rendertest::Rgb({0.2f, 0.4f, 0.8f, 1})), 2);
    const engine::UiImage& shown = *rig.preview->texture;
    ASSERT_EQ(shown.width, c.width);
    ASSERT_EQ(shown.height, c.height);
    const size_t topLeft = (static_cast<size_t>(c.height - 6) * static_cast<size_t>(c.width) + 5) * 4;
    EXPECT_EQ(shown.pixels[topLeft], snap.At(5, 5).r);
    EXPECT_EQ(shown.pixels[topLeft + 2], snap.At(5, 5).b);
    EXPECT_EQ(rig.tracedCaptures(), captures);
  }
}

// The pause button's capture is the frame as it was drawn before the pause:
// the game stops at the end of that frame, and its dimming shows only in the
// frames after it.
TEST(ScreenshotManager, ThePauseButtonsCaptureIsTheFrameBeforeThePauseDimsIt) {
  Rig rig(true, 640, 360);
  if (!rig.renderer->hasGpu()) GTEST_SKIP() << "no offscreen OpenGL on this machine";
  ASSERT_TRUE(rig.Ready());
  auto* scene = rig.engine->FindComponent<game::SceneManagerGame>();
  ASSERT_NE(scene, nullptr);
  const glm::ivec3 sky = rendertest::Rgb({0.2f, 0.4f, 0.8f, 1});
  scene->PauseGameWithScreenshot();
  rig.engine->Frame();
  EXPECT_EQ(rig.engine->time().timeScale, 0.0f) << "paused in the frame of the press";
  EXPECT_EQ(rig.tracedCaptures(), 1);
  EXPECT_LE(rendertest::ColorDistance(rig.manager->snap.At(320, 180), sky), 2) << "not dimmed";
  rig.engine->RunFrames(30);
  engine::RgbImage now;
  ASSERT_TRUE(rig.renderer->ReadFrame(now));
  EXPECT_LT(now.At(320, 180).b, sky.b / 2) << "dimmed afterwards";
}

// Without pixels (the null renderer) the routine still ends, the preview keeps
// what it had and nothing is counted.
TEST(ScreenshotManager, TheNullRendererGivesNoCaptureAndThePreviewKeepsWhatItHad) {
  Rig rig(false);
  ASSERT_TRUE(rig.Ready());
  const glm::vec2 before = rig.previewSize();
  rig.Capture(ScreenshotCallback::GameOver);
  rig.engine->RunFrames(2);
  EXPECT_EQ(rig.preview->texture, nullptr);
  EXPECT_EQ(rig.previewSize(), before);
  EXPECT_EQ(rig.manager->captures(), 0);
  EXPECT_EQ(rig.tracedCaptures(), 0);
  rig.manager->ShareScreenshot();
  EXPECT_EQ(rig.shares->shares(), 0) << "nothing to share before a capture";
}

// Sharing hands the last capture to the share sheet; a desktop window's sheet
// saves it as a PNG, which holds the frame as it was read.
TEST(ScreenshotManager, SharingHandsTheLastCaptureToTheShareSheet) {
  Rig rig(true, 320, 180);
  if (!rig.renderer->hasGpu()) GTEST_SKIP() << "no offscreen OpenGL on this machine";
  ASSERT_TRUE(rig.Ready());
  testsupport::TempDir dir;
  rig.shares->SetFolder(dir.File("screenshots"));
  rig.manager->ShareScreenshot();
  EXPECT_EQ(rig.shares->shares(), 0);
  rig.Capture();
  rig.manager->ShareScreenshot();
  rig.manager->ShareScreenshot();
  EXPECT_EQ(rig.shares->shares(), 2);
  ASSERT_FALSE(rig.shares->lastSaved().empty());
  EXPECT_EQ(rig.shares->lastSaved().rfind(dir.File("screenshots/wingover-"), 0), 0u) << rig.shares->lastSaved();
  const engine::RgbImage saved = engine::ReadPngRgb(rig.shares->lastSaved());
  EXPECT_EQ(saved.width, 320);
  EXPECT_EQ(saved.height, 180);
  EXPECT_EQ(saved.pixels, rig.manager->snap.pixels);
}

TEST(ScreenshotManager, ThePreviewIsCheckedAtLoad) {
  auto engine = testsupport::MakeEngine();
  engine::RegisterUi(*engine);
  game::RegisterComponents(engine->registry());
  const std::string canvas =
      R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [ { "id": "p", "components": [ )"
      R"({ "type": "UIRawImage" }, { "type": "UIImage" } ] } ] }, )";
  struct Case {
    const char* name;
    std::string manager;
    std::string expected;
  };
  const Case cases[] = {
      {"fine", R"({ "type": "ScreenshotManager", "screenshotPreview": "#p/UIRawImage" })", ""},
      {"none", R"({ "type": "ScreenshotManager" })", "screenshotPreview must name the preview's UIRawImage"},
      {"not a raw image", R"({ "type": "ScreenshotManager", "screenshotPreview": "#p/UIImage" })",
       "no component of the expected type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectLoad(*engine, R"({ "entities": [ )" + canvas + R"({ "components": [ )" + c.manager + " ] } ] }",
                            "scenes/game.json", c.expected.empty() ? "" : "/entities/1/components/0", c.expected);
  }
}

}  // namespace
