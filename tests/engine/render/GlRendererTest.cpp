#include "engine/render/GlRenderer.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using rendertest::ColorDistance;
using rendertest::RenderEngine;
using rendertest::Rgb;

const std::string kGolden = WINGOVER_TEST_DATA_DIR "/render/small_scene.png";

TEST(GlRendererTest, SmallSceneMatchesTheGoldenPicture) {
  RenderEngine r = RenderEngine::Offscreen();
  REQUIRE_GL(r);
  r.engine->LoadSceneNow("render_small");
  engine::RgbImage img = r.Frame(2);
  ASSERT_EQ(img.width, 160);
  ASSERT_EQ(img.height, 120);
  if (std::getenv("WINGOVER_UPDATE_GOLDEN")) {
    ASSERT_TRUE(engine::WritePng(kGolden, img));
  }
  engine::RgbImage golden = engine::ReadPngRgb(kGolden);
  ASSERT_EQ(golden.width, img.width);
  ASSERT_EQ(golden.height, img.height);
  int differing = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (ColorDistance(img.At(x, y), golden.At(x, y)) > 24) ++differing;
  // Rasterisers may differ along edges; a broken scene differs everywhere.
  EXPECT_LT(differing, img.width * img.height * 3 / 100) << "pixels off: " << differing;
  EXPECT_EQ(dynamic_cast<engine::GlRenderer*>(r.renderer)->TakeGlError(), 0u);
}

TEST(GlRendererTest, EverythingComesBackAfterTheContextIsLost) {
  RenderEngine r = RenderEngine::Offscreen();
  REQUIRE_GL(r);
  r.engine->LoadSceneNow("render_small");
  r.renderer->SetGlobalFloat("_Curvature", 0);  // a still picture
  engine::RgbImage before = r.Frame();
  dynamic_cast<engine::GlRenderer*>(r.renderer)->RecreateGpuResources();
  engine::RgbImage after = r.Frame();
  EXPECT_EQ(before.pixels, after.pixels);
  EXPECT_EQ(dynamic_cast<engine::GlRenderer*>(r.renderer)->TakeGlError(), 0u);
}

// Rows of sky (background colour) in the middle column, from the top.
int SkyRows(const engine::RgbImage& img, glm::ivec3 sky) {
  int rows = 0;
  while (rows < img.height && ColorDistance(img.At(img.width / 2, rows), sky) < 6) ++rows;
  return rows;
}

TEST(GlRendererTest, BackgroundFogAndCurvatureChangeThePictureAsSet) {
  RenderEngine r = RenderEngine::Offscreen();
  REQUIRE_GL(r);
  r.engine->LoadSceneNow("render_small");
  engine::Camera* cam = engine::Camera::main(*r.engine);
  ASSERT_NE(cam, nullptr);
  const engine::RgbImage before = r.Frame();
  const glm::ivec3 sky = Rgb(cam->backgroundColor);
  EXPECT_LT(ColorDistance(before.At(80, 2), sky), 4);

  // Background colour, changed at run time.
  cam->backgroundColor = {0.1f, 0.6f, 0.2f, 1};
  engine::RgbImage green = r.Frame();
  EXPECT_LT(ColorDistance(green.At(80, 2), Rgb(cam->backgroundColor)), 4);
  cam->backgroundColor = glm::vec4(sky, 255) / 255.0f;

  // Fog colour: distant ground (just below the horizon) takes it, the near ground hardly.
  const int horizon = SkyRows(before, sky);
  ASSERT_GT(horizon, 5);
  ASSERT_LT(horizon, 100);
  r.renderer->settings.fogStart = 5;
  r.renderer->settings.fogEnd = 45;
  const engine::RgbImage fogged = r.Frame();
  const glm::ivec3 farBefore = fogged.At(80, horizon + 2), nearBefore = fogged.At(80, 118);
  r.renderer->settings.fogColor = {1, 0, 0, 1};
  engine::RgbImage red = r.Frame();
  const glm::ivec3 farRed = red.At(80, horizon + 2), nearRed = red.At(80, 118);
  EXPECT_GT(farRed.r - farBefore.r, 20);
  EXPECT_LT(farRed.g, farBefore.g - 40);
  EXPECT_GT(farBefore.g - farRed.g, 2 * (nearBefore.g - nearRed.g)) << "far ground takes more fog than near";
  r.renderer->settings.fogStart = 20;
  r.renderer->settings.fogEnd = 90;
  r.renderer->settings.fogColor = glm::vec4(0.72f, 0.8f, 0.88f, 1);

  // Curvature bends the far ground down: more sky with more bend, less without.
  r.renderer->SetGlobalFloat("_Curvature", 0);
  int flatSky = SkyRows(r.Frame(), sky);
  r.renderer->SetGlobalFloat("_Curvature", 0.01f);
  int bentSky = SkyRows(r.Frame(), sky);
  EXPECT_LT(flatSky, horizon);
  EXPECT_GT(bentSky, horizon);

  // A material's own value wins over the global one (and holds for all its users).
  engine::MaterialRef world = engine::MaterialRef::Load(*r.engine, "World");
  for (auto& e : r.engine->entities())
    if (auto* m = e->GetComponent<engine::MeshRenderer>()) m->SetMaterial(world);
  world->SetFloat("_Curvature", 0);
  EXPECT_EQ(SkyRows(r.Frame(), sky), flatSky);
}

TEST(GlRendererTest, ProjectionAgreesWithThePicture) {
  RenderEngine r = RenderEngine::Offscreen();
  REQUIRE_GL(r);
  r.engine->LoadSceneNow("render_small");
  r.renderer->SetGlobalFloat("_Curvature", 0);
  engine::RgbImage img = r.Frame();
  engine::Camera* cam = engine::Camera::main(*r.engine);
  glm::vec3 p = cam->WorldToScreenPoint(r.engine->Find("Red cube")->transform().position());
  ASSERT_GT(p.z, 0);
  EXPECT_LT(p.x, 80) << "the cube at -x is on the left";
  glm::ivec3 c = img.At(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
  EXPECT_GT(c.r, 2 * c.g) << "the pixel at the cube's projection is red";
}

TEST(GlRendererTest, LightsTurnAndBlinkAtRunTime) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  r.renderer->settings.fog = false;
  r.renderer->settings.ambient = {0.1f, 0.1f, 0.1f, 1};
  engine::Entity* camera = r.engine->CreateEntity("Camera");
  camera->AddComponent<engine::Camera>();
  camera->transform().SetPosition({0, 10, 0});
  camera->transform().SetEulerAngles({90, 0, 0});  // looking straight down
  engine::Entity* ground = r.engine->CreateEntity("Ground");
  ground->transform().SetLocalScale({100, 1, 100});
  ground->AddComponent<engine::MeshRenderer>()->mesh.ptr = r.engine->assets().Get<engine::Mesh>("ground");
  engine::Entity* sun = r.engine->CreateEntity("Sun");
  auto* light = sun->AddComponent<engine::Light>();
  light->type = engine::Light::Type::Directional;
  sun->transform().SetEulerAngles({90, 0, 0});  // shining straight down
  auto green = [&] { return r.Frame().At(32, 32).g; };
  const int overhead = green();
  sun->transform().SetEulerAngles({10, 0, 0});  // turned towards the horizon: dimmer
  const int low = green();
  EXPECT_LT(low, overhead - 40);
  engine::Entity* beacon = r.engine->CreateEntity("Beacon");
  beacon->transform().SetPosition({0, 2, 0});
  auto* point = beacon->AddComponent<engine::Light>();
  point->range = 8;
  point->intensity = 2;
  const int lit = green();
  EXPECT_GT(lit, low + 40);
  EXPECT_GT(lit, r.Frame().At(2, 2).g + 40) << "only near the beacon";
  point->intensity = 0;  // blinking off
  EXPECT_NEAR(green(), low, 2);
}

TEST(GlRendererTest, RepeatedMeshesShareOneDrawCall) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  auto cube = r.engine->assets().Get<engine::Mesh>("render_cube");
  engine::Entity* camera = r.engine->CreateEntity("Camera");
  camera->AddComponent<engine::Camera>();
  camera->transform().SetPosition({0, 0, -40});
  for (int i = 0; i < 500; ++i) {
    engine::Entity* e = r.engine->CreateEntity("Cube");
    e->transform().SetPosition({static_cast<float>(i % 25 - 12), static_cast<float>(i / 25 - 10), 0});
    auto* m = e->AddComponent<engine::MeshRenderer>();
    m->mesh.ptr = cube;
    if (i % 2) m->color = {1, 0, 0, 1};  // tints are per instance, not per call
  }
  engine::Entity* hidden = r.engine->CreateEntity("Behind");
  hidden->transform().SetPosition({0, 0, -80});
  hidden->AddComponent<engine::MeshRenderer>()->mesh.ptr = cube;
  r.Frame();
  EXPECT_EQ(r.renderer->stats().drawCalls, 1);
  EXPECT_EQ(r.renderer->stats().instances, 500);
  EXPECT_EQ(r.renderer->stats().culled, 1);
}

TEST(GlRendererTest, SpritesShowAndHideWithTheirFlag) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  engine::Entity* camera = r.engine->CreateEntity("Camera");
  auto* cam = camera->AddComponent<engine::Camera>();
  cam->backgroundColor = {0, 0, 0, 1};
  r.renderer->settings.fog = false;
  engine::Entity* s = r.engine->CreateEntity("Sprite");
  s->transform().SetPosition({0, 0, 5});
  auto* sprite = s->AddComponent<engine::SpriteRenderer>();
  sprite->color = {1, 1, 0, 0.5f};
  sprite->billboard = true;
  glm::ivec3 c = r.Frame().At(32, 32);
  EXPECT_NEAR(c.r, 128, 6) << "half-transparent yellow over black";
  EXPECT_NEAR(c.g, 128, 6);
  EXPECT_LT(c.b, 6);
  sprite->SetEnabled(false);
  EXPECT_LT(r.Frame().At(32, 32).r, 6);
}

TEST(GlRendererTest, ImageEffectsChainAndSwitchOff) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  engine::Entity* camera = r.engine->CreateEntity("Camera");
  auto* cam = camera->AddComponent<engine::Camera>();
  cam->backgroundColor = {0.9f, 0.2f, 0.1f, 1};
  auto* blit = camera->AddComponent<engine::ImageEffect>();
  auto* dim = camera->AddComponent<engine::ImageEffect>();
  dim->material = engine::MaterialRef::Load(*r.engine, "ImageDim");
  (void)blit;
  dim->material->SetFloat("_EffectAmount", 0);
  const glm::ivec3 plain = r.Frame().At(10, 10);
  EXPECT_LT(ColorDistance(plain, Rgb(cam->backgroundColor)), 4);
  dim->material->SetFloat("_EffectAmount", 1);
  const glm::ivec3 dimmed = r.Frame().At(10, 10);
  EXPECT_LT(std::abs(dimmed.r - dimmed.g), 3) << "fully desaturated";
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (plain.r + plain.g + plain.b) / 2) << "and darker";
  dim->SetEnabled(false);  // the quality switch
  EXPECT_LT(ColorDistance(r.Frame().At(10, 10), plain), 4);
}

TEST(GlRendererTest, InterfaceQuadsDrawOnTopClipped) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  engine::Entity* camera = r.engine->CreateEntity("Camera");
  camera->AddComponent<engine::Camera>()->backgroundColor = {0, 0, 0, 1};
  engine::UiImage glyph;
  glyph.width = glyph.height = 2;
  glyph.channels = 1;
  glyph.pixels = {255, 255, 255, 255};
  glyph.version = 1;
  r.renderer->SetUiPass([&](engine::UiDrawList& list) {
    engine::UiQuad solid;
    solid.rect = {0, 0, 64, 32};      // bottom half
    solid.color = {0, 0, 1, 1};
    solid.clip = {0, 0, 16, 64};      // but only the left quarter shows
    list.Add(solid);
    engine::UiQuad text;
    text.image = &glyph;
    text.rect = {40, 40, 10, 10};
    text.color = {0, 1, 0, 1};
    list.Add(text);
  });
  engine::RgbImage img = r.Frame();
  // Rows of the read-back image run top to bottom; the UI's y runs up.
  EXPECT_GT(img.At(8, 56).b, 250) << "inside the clip";
  EXPECT_LT(img.At(32, 56).b, 5) << "clipped away";
  EXPECT_LT(img.At(8, 8).b, 5) << "above the quad";
  EXPECT_GT(img.At(45, 64 - 45).g, 250) << "alpha-only image tinted";
  EXPECT_EQ(r.renderer->stats().drawCalls, 1) << "solid and textured quads, two clips, one call";
}

TEST(GlRendererTest, OverlayCameraDrawsModelsOverTheInterfaceInItsRectangle) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  r.renderer->settings.fog = false;
  r.engine->CreateEntity("Main")->AddComponent<engine::Camera>()->cullingMask = 1;  // layer 0 only
  engine::Entity* carousel = r.engine->CreateEntity("Carousel camera");
  auto* cam = carousel->AddComponent<engine::Camera>();
  cam->overlay = true;
  cam->rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
  cam->clearFlags = engine::Camera::ClearFlags::Depth;
  cam->cullingMask = 1 << 5;
  engine::Entity* model = r.engine->CreateEntity("Model");
  model->layer = 5;
  model->transform().SetPosition({0, 0, 3});
  auto* m = model->AddComponent<engine::MeshRenderer>();
  m->mesh.ptr = r.engine->assets().Get<engine::Mesh>("render_cube");
  m->color = {1, 0, 0, 1};
  r.renderer->SetUiPass([](engine::UiDrawList& list) {
    engine::UiQuad panel;
    panel.rect = {0, 0, 64, 64};
    panel.color = {0, 0, 1, 1};
    list.Add(panel);
  });
  engine::RgbImage img = r.Frame();
  EXPECT_GT(img.At(48, 32).r, 100) << "the model, over the panel, in the rectangle's middle";
  EXPECT_LT(img.At(48, 32).b, 30);
  EXPECT_GT(img.At(16, 32).b, 250) << "the panel elsewhere; the main camera does not see layer 5";
  EXPECT_GT(img.At(62, 2).b, 250) << "the overlay camera keeps the interface behind the model";
}

TEST(GlRendererTest, ShadersAlsoBuildAsGlslEs300) {
  RenderEngine r = RenderEngine::Offscreen(32, 32, /*es=*/true);
  REQUIRE_GL(r);
  auto* gl = dynamic_cast<engine::GlRenderer*>(r.renderer);
  ASSERT_NE(gl, nullptr);
  EXPECT_EQ(gl->CheckShaders(), "");
  r.engine->LoadSceneNow("render_small");
  engine::RgbImage img = r.Frame();
  EXPECT_EQ(gl->TakeGlError(), 0u) << "no desktop-only call on the way";
  EXPECT_LT(ColorDistance(img.At(80, 2), Rgb(engine::Camera::main(*r.engine)->backgroundColor)), 4);
}

}  // namespace
