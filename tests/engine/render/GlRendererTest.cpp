/*
 * Draws small scenes offscreen through the real OpenGL renderer and judges the pixels read back,
 * the draw statistics and the GL error state. A test makes a RenderEngine, passes REQUIRE_GL,
 * loads render_small or builds its own entities, and calls Frame for a picture of the current
 * state; settings, global shader values and materials changed in between show in the next picture.
 * Picture rows count from the top, but screen points and interface rectangles count y from the
 * bottom, so tests flip y. Many comparisons allow a tolerance, as drivers round and rasterise
 * differently.
 */
#include "engine/render/GlRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using rendertest::ColorDistance;
using rendertest::RenderEngine;
using rendertest::Rgb;

// The build must define the directory as a string literal, since it is joined to the path at
// compile time.
const std::string kGolden = WINGOVER_TEST_DATA_DIR "/render/small_scene.png";

TEST(GlRendererTest, SmallSceneMatchesTheGoldenPicture) {
  RenderEngine r = RenderEngine::Offscreen();
  REQUIRE_GL(r);
  r.engine->LoadSceneNow("render_small");
  engine::RgbImage img = r.Frame(2);
  ASSERT_EQ(img.width, 160);
  ASSERT_EQ(img.height, 120);
  // With the variable set the new picture replaces the golden one first, so that run compares the
  // picture with itself and proves nothing about the scene.
  if (std::getenv("WINGOVER_UPDATE_GOLDEN")) {
    ASSERT_TRUE(engine::WritePng(kGolden, img));
  }
  engine::RgbImage golden = engine::ReadPngRgb(kGolden);
  ASSERT_EQ(golden.width, img.width);
  ASSERT_EQ(golden.height, img.height);
  int differing = 0;
  // A pixel is off when its colour distance exceeds 24; of the 160 x 120 = 19200 pixels fewer than
  // 576, 3 percent, may be.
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
  // Exact, unlike the golden comparison: one driver draws both pictures, so any buffer, texture or
  // program that was not rebuilt shows as a difference.
  EXPECT_EQ(before.pixels, after.pixels);
  EXPECT_EQ(dynamic_cast<engine::GlRenderer*>(r.renderer)->TakeGlError(), 0u);
}

// Rows of sky (background colour) in the middle column, from the top.
int SkyRows(const engine::RgbImage& img, glm::ivec3 sky) {
  // Stops at the first pixel that is not sky, so the count is also the row where the ground or an
  // object begins; a column all sky gives the picture's height.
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
  // Keeps the samples below in order: with a horizon under 100 the far row, horizon + 2, lies
  // above the near row 118 and inside the picture.
  ASSERT_GT(horizon, 5);
  ASSERT_LT(horizon, 100);
  r.renderer->settings.fogStart = 5;
  r.renderer->settings.fogEnd = 45;
  const engine::RgbImage fogged = r.Frame();
  // Taken from the fogged picture and not from the first one, so that the fog colour is the only
  // difference between the compared pairs.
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
  r.renderer->SetGlobalFloat("_Curvature", 0.04f);
  int bentSky = SkyRows(r.Frame(), sky);
  // The two counts enclose the first picture's horizon, which was drawn with the scene's own bend:
  // flatter than that shows less sky, more bent shows more.
  EXPECT_LT(flatSky, horizon);
  EXPECT_GT(bentSky, horizon);

  // A material's own value wins over the global one (and holds for all its users).
  engine::MaterialRef world = engine::MaterialRef::Load(*r.engine, "World");
  // Every mesh must use this one material; one with another material would still follow the global
  // value.
  for (auto& e : r.engine->entities())
    if (auto* m = e->GetComponent<engine::MeshRenderer>()) m->SetMaterial(world);
  // The global value is still 0.04, so getting the flat count back shows that even a 0 counts as
  // the material's own value.
  world->SetFloat("_Curvature", 0);
  EXPECT_EQ(SkyRows(r.Frame(), sky), flatSky);
}

TEST(GlRendererTest, ProjectionAgreesWithThePicture) {
  RenderEngine r = RenderEngine::Offscreen();
  REQUIRE_GL(r);
  r.engine->LoadSceneNow("render_small");
  // The bend shifts vertices as they are drawn, so it is off while a projected point is compared
  // with a pixel.
  r.renderer->SetGlobalFloat("_Curvature", 0);
  engine::RgbImage img = r.Frame();
  engine::Camera* cam = engine::Camera::main(*r.engine);
  glm::vec3 p = cam->WorldToScreenPoint(r.engine->Find("Red cube")->transform().position());
  // A positive z means the point is in front of the camera; behind it x and y would name no pixel
  // of the cube.
  ASSERT_GT(p.z, 0);
  EXPECT_LT(p.x, 80) << "the cube at -x is on the left";
  // Screen y runs up and rows run down: in a picture 120 high, y 40 is row 119 - 40 = 79.
  glm::ivec3 c = img.At(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
  EXPECT_GT(c.r, 2 * c.g) << "the pixel at the cube's projection is red";
}

// The bend drops a point by a quarter of the curvature times its squared ground
// distance from the eye: a bent cube is drawn where a flat one that much lower is.
TEST(GlRendererTest, TheBendDropsAPointByAQuarterOfCurvatureTimesItsGroundDistanceSquared) {
  RenderEngine r = RenderEngine::Offscreen(320, 240);
  REQUIRE_GL(r);
  r.engine->LoadSceneNow("render_small");
  // redRow takes any red pixel for the cube, so the other objects must not be in the picture.
  for (const char* other : {"Ground", "House", "Tree"}) r.engine->Find(other)->SetActive(false);
  // Alone, and small, so that its corners lie at about one distance.
  engine::Entity* cube = r.engine->Find("Red cube");
  cube->transform().SetPosition({-3, 1, 4});
  cube->transform().SetLocalScale(glm::vec3(0.6f));
  // Finds the cube's height in the picture as the mean row of the pixels whose red is more than
  // twice their green and their blue. A larger row is lower on the screen. Without such pixels it
  // returns 0 instead of dividing by zero, and the expectation on n fails.
  auto redRow = [&] {
    const engine::RgbImage img = r.Frame();
    long sum = 0, n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (const glm::ivec3 c = img.At(x, y); c.r > 2 * c.g && c.r > 2 * c.b) sum += y, ++n;
    EXPECT_GT(n, 30);
    return n ? static_cast<float>(sum) / static_cast<float>(n) : 0.0f;
  };
  const float curvature = 0.01f;
  const glm::vec3 eye = engine::Camera::main(*r.engine)->transform().position();
  // Only x and z count, not height. At a ground distance of 12, for example, curvature 0.01 gives
  // a drop of 0.25 x 0.01 x 144 = 0.36.
  const glm::vec2 d = glm::vec2(cube->transform().position().x, cube->transform().position().z) - glm::vec2(eye.x, eye.z);
  r.renderer->SetGlobalFloat("_Curvature", 0);
  cube->transform().Translate({0, -0.25f * curvature * glm::dot(d, d), 0});
  const float flatLowered = redRow();
  cube->transform().Translate({0, 0.25f * curvature * glm::dot(d, d), 0});
  const float flat = redRow();
  r.renderer->SetGlobalFloat("_Curvature", curvature);
  const float bent = redRow();
  // Guards the next check: if the drop moved the cube by less than a row, an unbent picture would
  // pass too.
  EXPECT_GT(flatLowered - flat, 6) << "the drop shows";
  EXPECT_NEAR(bent, flatLowered, 1.0f) << flat;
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
  // By the cosine law light 10 degrees above the horizon gives flat ground sin 10°, about 0.17, of
  // what it gives from overhead.
  sun->transform().SetEulerAngles({10, 0, 0});  // turned towards the horizon: dimmer
  const int low = green();
  EXPECT_LT(low, overhead - 40);
  engine::Entity* beacon = r.engine->CreateEntity("Beacon");
  beacon->transform().SetPosition({0, 2, 0});
  // The type is left at its default, which must be a light with a position and a range, for the
  // corner check below needs the light to end.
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
    // A grid of 25 columns and 20 rows at z 0: i = 499 lands at x 12, y 9. The camera at z -40
    // sees it whole.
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

// A trail whose points never fade (a standing smoke column) narrows from its
// head to its tail along its points, as an ageing one does by age.
TEST(GlRendererTest, ATrailThatNeverFadesNarrowsFromHeadToTail) {
  RenderEngine r = RenderEngine::Offscreen(128, 128);
  REQUIRE_GL(r);
  r.renderer->settings.fog = false;
  engine::Entity* camera = r.engine->CreateEntity("Camera");
  camera->AddComponent<engine::Camera>()->backgroundColor = {0, 0, 0, 1};
  camera->transform().SetPosition({0, 0, -20});
  engine::Entity* e = r.engine->CreateEntity("Trail");
  e->transform().SetPosition({-8, 0, 0});
  auto* trail = e->AddComponent<engine::TrailRenderer>();
  trail->time = std::numeric_limits<float>::infinity();
  // Less than the 0.25 moved per frame, so each frame's step is long enough for a new point.
  trail->minVertexDistance = 0.2f;
  trail->startWidth = 3;
  trail->endWidth = 0.3f;
  trail->startColor = trail->endColor = {1, 1, 1, 1};
  // 64 steps of 0.25 take the head from x -8 to x 8, across the middle of the picture.
  for (int i = 0; i < 64; ++i) {
    e->transform().Translate({0.25f, 0, 0});
    r.engine->Frame();
  }
  const engine::RgbImage img = r.Frame();
  auto width = [&](int column) {
    int n = 0;
    for (int y = 0; y < img.height; ++y) n += img.At(column, y).r > 128;
    return n;
  };
  // Column 64 is x 0, halfway along the trail, where an even narrowing gives a width of (3 + 0.3)
  // / 2 = 1.65 units; the other two lie 36 columns to each side.
  const int head = width(100), middle = width(64), tail = width(28);
  EXPECT_GT(head, middle + 3);
  EXPECT_GT(middle, tail + 3);
  EXPECT_GT(tail, 0);
}

TEST(GlRendererTest, ImageEffectsChainAndSwitchOff) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  engine::Entity* camera = r.engine->CreateEntity("Camera");
  auto* cam = camera->AddComponent<engine::Camera>();
  cam->backgroundColor = {0.9f, 0.2f, 0.1f, 1};
  // Has no material set and stays in the chain, where it must pass the picture on unchanged.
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
  // The pass runs inside Frame and its quads keep a pointer to glyph, so glyph must live until the
  // frame is drawn.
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
  // The quad covers y 40 to 50 from the bottom, which is about rows 14 to 23 from the top; 64 - 45
  // = 19 is in its middle.
  EXPECT_GT(img.At(45, 64 - 45).g, 250) << "alpha-only image tinted";
  EXPECT_EQ(r.renderer->stats().drawCalls, 1) << "solid and textured quads, two clips, one call";
}

TEST(GlRendererTest, OverlayCameraDrawsModelsOverTheInterfaceInItsRectangle) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  r.renderer->settings.fog = false;
  // Masks have one bit per layer: 1 is layer 0, and 1 << 5 below is the model's layer 5, so the
  // two cameras share nothing.
  r.engine->CreateEntity("Main")->AddComponent<engine::Camera>()->cullingMask = 1;  // layer 0 only
  engine::Entity* carousel = r.engine->CreateEntity("Carousel camera");
  auto* cam = carousel->AddComponent<engine::Camera>();
  cam->overlay = true;
  cam->rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
  // Clears only depth: a colour clear would wipe the panel from the camera's rectangle.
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

// A camera looking along +z from the origin at a black sky, without fog.
engine::Camera* BlackSkyCamera(RenderEngine& r) {
  r.renderer->settings.fog = false;
  auto* cam = r.engine->CreateEntity("Camera")->AddComponent<engine::Camera>();
  cam->backgroundColor = {0, 0, 0, 1};
  return cam;
}

// Adds an entity named after its mesh. Without a material name the renderer keeps its default; a
// named one goes into slot 0 only, so further slots need extraMaterials.
engine::MeshRenderer* AddMesh(RenderEngine& r, const char* mesh, glm::vec3 at, const char* material = nullptr) {
  engine::Entity* e = r.engine->CreateEntity(mesh);
  e->transform().SetPosition(at);
  auto* m = e->AddComponent<engine::MeshRenderer>();
  m->mesh.ptr = r.engine->assets().Get<engine::Mesh>(mesh);
  if (material) m->material = engine::MaterialRef::Load(*r.engine, material);
  return m;
}

TEST(GlRendererTest, EachMaterialSlotDrawsWithItsOwnMaterial) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  BlackSkyCamera(r);
  std::vector<engine::MeshRenderer*> meshes;
  for (float y : {-1.5f, 1.5f}) {
    meshes.push_back(AddMesh(r, "render_two_slots", {0, y, 8}, "render_red"));
    // extraMaterials starts at slot 1, so its first entry belongs to the mesh's second slot.
    meshes.back()->extraMaterials = {engine::MaterialRef::Load(*r.engine, "render_green")};
  }
  engine::RgbImage img = r.Frame();
  // Row 22 lies above the middle row and hits the mesh at y 1.5, meshes[1]; row 42 hits meshes[0].
  const glm::ivec3 left = img.At(24, 22), right = img.At(40, 22);
  EXPECT_GT(left.r, 250) << "slot 0";
  EXPECT_LT(left.g, 5);
  EXPECT_GT(right.g, 250) << "slot 1";
  EXPECT_LT(right.r, 5);
  // Two renderers with two slots each make four slot draws, but equal material and slot share a
  // call; instances counts renderers, not slots.
  EXPECT_EQ(r.renderer->stats().drawCalls, 2) << "one run per material and slot, both renderers in each";
  EXPECT_EQ(r.renderer->stats().instances, 2);
  // A slot without its own material draws with slot 0's; then all set at once.
  meshes[0]->extraMaterials.clear();
  img = r.Frame();
  EXPECT_GT(img.At(40, 42).r, 250) << "the renderer without a slot-1 material, lower on screen";
  EXPECT_GT(img.At(40, 22).g, 250);
  // Must reach the second slot in both: meshes[0] has no extra material now, meshes[1] still has
  // one.
  for (auto* m : meshes) m->SetAllMaterials(engine::MaterialRef::Load(*r.engine, "render_green"));
  img = r.Frame();
  for (glm::ivec2 p : {glm::ivec2(24, 22), glm::ivec2(40, 22), glm::ivec2(24, 42), glm::ivec2(40, 42)})
    EXPECT_GT(img.At(p.x, p.y).g, 250) << p.x << "," << p.y;
}

TEST(GlRendererTest, TransparentMeshesBlendOverOpaqueOnesAndHideNothingBehind) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  BlackSkyCamera(r);
  AddMesh(r, "render_cube", {0, 0, 10}, "render_red")->transform().SetLocalScale(glm::vec3(6));
  // Half-transparent blue glass in front of the red cube; it is created first
  // and is nearer, and still waits for the opaque pass.
  engine::MeshRenderer* glass = AddMesh(r, "render_cube", {0, 0, 5}, "render_glass");
  glass->transform().SetLocalScale({2, 2, 0.2f});
  // A sprite behind the glass that sorts later: the glass must not have written depth.
  engine::Entity* s = r.engine->CreateEntity("Sprite");
  // At z 6 the sprite stands between the glass at z 5 and the front of the red cube at 10 - 3 = 7.
  s->transform().SetPosition({0, -0.6f, 6});
  auto* sprite = s->AddComponent<engine::SpriteRenderer>();
  sprite->color = {0, 1, 0, 1};
  sprite->size = {0.5f, 0.5f};
  sprite->billboard = true;
  // Drawn after the glass; had the glass written depth, the sprite farther back would fail the
  // depth test and vanish.
  sprite->sortingOrder = 1;
  engine::RgbImage img = r.Frame();
  const glm::ivec3 mixed = img.At(32, 32);
  EXPECT_NEAR(mixed.r, 128, 8) << "red behind half-transparent blue";
  EXPECT_NEAR(mixed.b, 128, 8);
  const glm::ivec3 spritePixel = img.At(32, 32 + 6);
  EXPECT_GT(spritePixel.g, 200) << "the sprite behind the glass shows";
  EXPECT_NEAR(img.At(32, 12).r, 255, 4) << "the red cube around the glass";
  EXPECT_LT(img.At(32, 12).b, 4);
}

TEST(GlRendererTest, AColourGradeSetsSaturationContrastAndVignette) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  engine::Entity* camera = r.engine->CreateEntity("Camera");
  auto* cam = camera->AddComponent<engine::Camera>();
  cam->backgroundColor = {0.7f, 0.4f, 0.3f, 1};
  auto* grade = camera->AddComponent<engine::ImageEffect>();
  grade->material = engine::MaterialRef::Load(*r.engine, "ImageGrade");
  engine::Material& m = *grade->material.get();
  const glm::ivec3 plain = Rgb(cam->backgroundColor);
  EXPECT_LT(ColorDistance(r.Frame().At(32, 32), plain), 3) << "all properties 0: as it is";
  m.SetFloat("_Saturation", -1);
  glm::ivec3 grey = r.Frame().At(32, 32);
  EXPECT_LT(std::abs(grey.r - grey.b), 3);
  // The luma weights for red, green and blue sum to 1; for this colour, about (179, 102, 77), the
  // grey is about 122.
  EXPECT_NEAR(grey.g, 0.299f * plain.r + 0.587f * plain.g + 0.114f * plain.b, 3);
  m.SetFloat("_Saturation", 0);
  m.SetFloat("_Contrast", 1);
  glm::ivec3 contrast = r.Frame().At(32, 32);
  // Red at 0.7 is above 0.5 and rises, blue at 0.3 is below and falls.
  EXPECT_GT(contrast.r, plain.r + 40) << "away from the middle grey";
  EXPECT_LT(contrast.b, plain.b - 40);
  m.SetFloat("_Contrast", 0);
  m.SetFloat("_Vignette", 1);
  engine::RgbImage vignette = r.Frame();
  EXPECT_LT(ColorDistance(vignette.At(32, 32), plain), 3) << "the middle untouched";
  EXPECT_LT(vignette.At(0, 0).r, plain.r / 2 + 5) << "the corners darkened";
}

TEST(GlRendererTest, ATintMultipliesThePictureWhetherAppliedInPlaceOrCopied) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  engine::Camera* cam = BlackSkyCamera(r);
  cam->backgroundColor = {0.8f, 0.6f, 0.4f, 1};
  auto* tint = cam->entity().AddComponent<engine::ImageEffect>();
  tint->material = engine::MaterialRef::Load(*r.engine, "ImageBlit");
  tint->material->SetColor("_Color", {0.5f, 1, 0.25f, 1});
  // 0.8 x 0.5, 0.6 x 1 and 0.4 x 0.25, times 255: 102, 153 and 25.5, rounded up.
  const glm::ivec3 expected(102, 153, 26);
  // A later camera over part of the screen draws on the tinted picture.
  engine::Entity* second = r.engine->CreateEntity("Second camera");
  auto* cam2 = second->AddComponent<engine::Camera>();
  // A higher depth draws later, and clearing only depth keeps the tinted picture under it.
  cam2->depth = 1;
  cam2->rect = {0.5f, 0, 0.5f, 1};
  cam2->clearFlags = engine::Camera::ClearFlags::Depth;
  AddMesh(r, "render_cube", {6, 0, 30}, "render_red")->transform().SetLocalScale(glm::vec3(10));
  // Several frames, because a tint applied in place to a picture that was not renewed would darken
  // it further each time.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    engine::RgbImage img = r.Frame();
    EXPECT_LT(ColorDistance(img.At(8, 32), expected), 3);
    EXPECT_GT(img.At(56, 32).r, 250) << "the second camera's red cube, untinted";
    EXPECT_LT(img.At(56, 32).g, 5);
  }
  // After a pass that reads the picture, the tint copies it through.
  auto* grade = cam->entity().AddComponent<engine::ImageEffect>();
  grade->material = engine::MaterialRef::Load(*r.engine, "ImageGrade");
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_LT(ColorDistance(r.Frame().At(8, 32), expected), 3);
  }
  EXPECT_EQ(dynamic_cast<engine::GlRenderer*>(r.renderer)->TakeGlError(), 0u);
}

// The first camera's tint, when it is its only kind of pass, goes into the
// colours of its scene (meshes lit per vertex and per pixel, fog, sky, a
// see-through sprite) with no full-screen pass, and gives the picture the
// pass gives.
TEST(GlRendererTest, AFoldedTintGivesThePictureOfTheTintPass) {
  RenderEngine r = RenderEngine::Offscreen();
  REQUIRE_GL(r);
  r.engine->LoadSceneNow("render_small");
  r.engine->RunFrames(1);
  engine::Entity* beacon = r.engine->CreateEntity("Beacon");
  beacon->transform().SetPosition({-3, 3, -1});
  auto* point = beacon->AddComponent<engine::Light>();
  point->range = 6;
  point->intensity = 2;
  engine::Entity* s = r.engine->CreateEntity("Sprite");
  s->transform().SetPosition({1, 3, -4});
  auto* sprite = s->AddComponent<engine::SpriteRenderer>();
  sprite->color = {1, 1, 0.2f, 0.5f};
  sprite->billboard = true;
  const engine::RgbImage plain = r.Frame(2);
  const int plainCalls = r.renderer->stats().drawCalls;
  engine::Entity* camera = r.engine->Find("Camera");
  ASSERT_NE(camera, nullptr);
  auto* tint = camera->AddComponent<engine::ImageEffect>();
  tint->material = engine::MaterialRef::Load(*r.engine, "ImageBlit");
  tint->material->SetColor("_Color", {1.0f, 0.8f, 0.6f, 1});
  const engine::RgbImage folded = r.Frame(2);
  EXPECT_EQ(r.renderer->stats().drawCalls, plainCalls) << "no pass of its own";
  // A colour grade that changes nothing after it makes the tint a pass again.
  auto* grade = camera->AddComponent<engine::ImageEffect>();
  grade->material = engine::MaterialRef::Load(*r.engine, "ImageGrade");
  const engine::RgbImage passed = r.Frame(2);
  EXPECT_GT(r.renderer->stats().drawCalls, plainCalls);
  int differing = 0, tinted = 0;
  for (int y = 0; y < folded.height; ++y)
    for (int x = 0; x < folded.width; ++x) {
      // Up to 2 is rounding: one way multiplies the colours as the scene is drawn, the other
      // multiplies the finished picture.
      if (ColorDistance(folded.At(x, y), passed.At(x, y)) > 2) ++differing;
      // Blue is scaled by 0.6, so a pixel with blue 100 loses 40. The count makes sure that the
      // two equal pictures are tinted ones and not two plain ones.
      if (plain.At(x, y).b - folded.At(x, y).b > 20) ++tinted;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(tinted, folded.width * folded.height / 2);
  EXPECT_EQ(dynamic_cast<engine::GlRenderer*>(r.renderer)->TakeGlError(), 0u);
}

TEST(GlRendererTest, TheFramesFirstPictureStartsFromBlackWhereNoCameraClears) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  engine::Camera* cam = BlackSkyCamera(r);
  cam->backgroundColor = {1, 0, 0, 1};
  // Fills the whole picture with red first, so that anything left over from this frame would show
  // in the next.
  EXPECT_GT(r.Frame().At(8, 32).r, 250);
  cam->rect = {0.5f, 0, 0.5f, 1};  // the right half only
  engine::RgbImage img = r.Frame();
  EXPECT_GT(img.At(56, 32).r, 250);
  EXPECT_LT(img.At(8, 32).r, 5) << "not the last frame's red";
  cam->rect = {0, 0, 1, 1};
  // Even a camera that clears nothing must not see the earlier frame: the picture is black before
  // it draws.
  cam->clearFlags = engine::Camera::ClearFlags::Nothing;
  EXPECT_LT(r.Frame().At(8, 32).r, 5);
}

TEST(GlRendererTest, LargeFacesTakeTheFogOfTheirDistanceNotOfTheirCorners) {
  RenderEngine r = RenderEngine::Offscreen(64, 64);
  REQUIRE_GL(r);
  engine::Camera* cam = BlackSkyCamera(r);
  cam->farClip = 3000;
  cam->transform().SetPosition({0, 10, 0});
  // From 10 up and 35 degrees down the middle ray meets the box's top, at y 0, after 10 / sin 35°
  // = 17.4 units.
  cam->transform().SetEulerAngles({35, 0, 0});
  r.renderer->settings.fog = true;
  r.renderer->settings.fogStart = 30;
  r.renderer->settings.fogEnd = 300;
  r.renderer->settings.fogColor = {0, 0, 1, 1};
  // One box 2000 wide: its corners lie far beyond the fog's end.
  AddMesh(r, "render_cube", {0, -0.5f, 0}, "render_red")->transform().SetLocalScale({2000, 1, 2000});
  engine::RgbImage img = r.Frame();
  const glm::ivec3 near = img.At(32, 32);  // 17 units away
  EXPECT_GT(near.r, 240) << "no fog this close (within a few levels)";
  EXPECT_LT(near.b, 16);
  // Linear fog gives (110 - 30) / (300 - 30) = 0.3, so blue is about 0.3 x 255 = 76. Fog worked
  // out at the corners, more than 1400 units off, would be full everywhere and make this pixel
  // pure blue.
  const glm::ivec3 far = img.At(32, 1);  // near the top edge, about 110 units: a third fogged
  EXPECT_GT(far.b, 50);
  EXPECT_LT(far.b, 130);
  EXPECT_GT(far.r, 120);
}

TEST(GlRendererTest, AHalfRenderScaleKeepsThePictureAndTheInterfaceSharp) {
  RenderEngine full = RenderEngine::Offscreen();
  REQUIRE_GL(full);
  full.engine->LoadSceneNow("render_small");
  const engine::RgbImage golden = full.Frame(2);
  // Destroys the first renderer before the second is made; golden keeps its own pixels.
  full = RenderEngine{};
  RenderEngine r = RenderEngine::Offscreen();
  auto* gl = dynamic_cast<engine::GlRenderer*>(r.renderer);
  ASSERT_NE(gl, nullptr);
  // Below the smallest allowed scale, so the renderer takes kMinRenderScale instead.
  gl->SetRenderScale(0.2f);
  EXPECT_FLOAT_EQ(gl->renderScale(), engine::GlRenderer::kMinRenderScale);
  r.engine->LoadSceneNow("render_small");
  r.renderer->SetUiPass([](engine::UiDrawList& list) {
    engine::UiQuad bar;
    bar.rect = {0, 0, 81, 10};  // ends between two of the reduced picture's pixels
    bar.color = {1, 1, 1, 1};
    list.Add(bar);
  });
  engine::RgbImage img = r.Frame(2);
  ASSERT_EQ(img.width, 160) << "the screen keeps its size";
  int differing = 0;
  // Only rows 0 to 99: the bar covers y 0 to 10, the bottom rows 110 to 119, and is not in the
  // golden picture.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < img.width; ++x)
      if (ColorDistance(img.At(x, y), golden.At(x, y)) > 40) ++differing;
  EXPECT_LT(differing, img.width * 100 * 8 / 100) << "the same scene, only softer";
  // Columns 0 to 80 are inside the 81 wide bar, column 81 is outside; drawn at the reduced size,
  // the edge would be blended across both.
  EXPECT_EQ(img.At(80, 115), glm::ivec3(255)) << "the interface at the screen's own pixels";
  EXPECT_NE(img.At(81, 115), glm::ivec3(255));
  EXPECT_EQ(gl->TakeGlError(), 0u);
}

int ThreadCount() {
  int n = 0;
  // Linux lists one directory entry here for each thread of the process; the loop only counts
  // them.
  for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The leak checker stops every thread of the process at exit; driver threads
// still running then made it fail now and then on a busy machine.
TEST(GlRendererTest, TheDriversThreadsEndWithTheLastRenderer) {
  const int before = ThreadCount();
  {
    RenderEngine r = RenderEngine::Offscreen(32, 32);
    REQUIRE_GL(r);
    r.engine->LoadSceneNow("render_small");
    r.Frame();
    EXPECT_GT(ThreadCount(), before) << "the software rasteriser runs threads of its own";
  }
  EXPECT_EQ(ThreadCount(), before);
  RenderEngine again = RenderEngine::Offscreen(32, 32);  // and it starts again
  ASSERT_TRUE(again.hasGl());
  again.engine->LoadSceneNow("render_small");
  EXPECT_LT(ColorDistance(again.Frame().At(16, 1), Rgb(engine::Camera::main(*again.engine)->backgroundColor)), 4);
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
