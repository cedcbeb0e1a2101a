/*
 * Checks what the renderer does around drawing: the order of camera hooks and listeners, scene
 * render settings, projection to the screen and culling. Everything runs on the null renderer, so
 * no GPU is needed. Most tests put probe components on camera entities, run a frame and compare
 * the shared log with the expected order. Others destroy cameras or throw from inside a hook, to
 * show that the rest of the frame carries on.
 */
#include "engine/render/Renderer.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using rendertest::RenderEngine;

// Records the camera hooks it gets, in order, into a shared log.
class HookProbe : public engine::Component {
 public:
  // Must be set before the next frame, because the hooks write through it without a check.
  std::vector<std::string>* log = nullptr;
  std::string name;
  bool writes = false;
  // Declaring a pass is what gets OnRenderImage called, so the default lets a plain probe record
  // all three hooks.
  ImagePass declared = ImagePass::Other;
  void OnPreCull() override { log->push_back(name + ".PreCull"); }
  void OnPreRender() override { log->push_back(name + ".PreRender"); }
  ImagePass DeclareImagePass(const engine::Material*&) const override { return declared; }
  bool OnRenderImage(engine::RenderTarget&, engine::RenderTarget&) override {
    log->push_back(name + ".RenderImage");
    return writes;
  }
};

TEST(RendererTest, CameraHooksRunPerCameraInDepthOrderAlsoHeadless) {
  RenderEngine r = RenderEngine::Null();
  std::vector<std::string> log;
  auto addCamera = [&](const std::string& name, float depth) {
    engine::Entity* e = r.engine->CreateEntity(name);
    e->AddComponent<engine::Camera>()->depth = depth;
    auto* p = e->AddComponent<HookProbe>();
    p->log = &log;
    p->name = name;
    return e;
  };
  // B is created first but has the greater depth, so the expected order can only come from depth,
  // not from creation.
  engine::Entity* late = addCamera("B", 1);
  addCamera("A", 0);
  engine::Entity* listener = r.engine->CreateEntity("Listener");
  // This entity has no camera, so its probe's own hooks stay silent. It serves as the owner that
  // the subscription is tied to.
  auto* owner = listener->AddComponent<HookProbe>();
  owner->log = &log;
  r.renderer->Subscribe(engine::CameraEvent::PreCull, owner, [&](engine::Camera& c) {
    log.push_back("listener.PreCull:" + c.entity().name);
  });
  int uiCalls = 0;
  // The list gets one quad per frame. If it were carried over, the second frame would find it
  // filled and fail the check inside.
  r.renderer->SetUiPass([&](engine::UiDrawList& list) {
    ++uiCalls;
    EXPECT_TRUE(list.quads().empty()) << "emptied each frame";
    list.Add({});
  });
  r.engine->Frame();
  // One camera goes through all its steps before the next begins, and a listener hears of a camera
  // before that camera's own PreCull hook.
  const std::vector<std::string> expected = {
      "listener.PreCull:A", "A.PreCull", "A.PreRender", "A.RenderImage",
      "listener.PreCull:B", "B.PreCull", "B.PreRender", "B.RenderImage"};
  EXPECT_EQ(log, expected);
  // The UI pass runs once per frame, not once per camera.
  EXPECT_EQ(uiCalls, 1);

  // A disabled camera gets no hooks; a destroyed listener no more notifications.
  log.clear();
  late->GetComponent<engine::Camera>()->SetEnabled(false);
  // Destroying the owner's entity ends its subscription, with no separate call to unsubscribe.
  r.engine->DestroyImmediate(listener);
  r.engine->Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"A.PreCull", "A.PreRender", "A.RenderImage"}));
  EXPECT_EQ(uiCalls, 2);
}

// Image hooks run for declared passes only; the first camera's tints are
// folded into its colours when they are all its passes, and are not called.
TEST(RendererTest, OnlyDeclaredPassesGetImageHooksAndTheFirstCamerasLoneTintsNone) {
  using Pass = engine::Component::ImagePass;
  struct Case {
    const char* what;
    std::vector<Pass> first, second;  // the passes on each camera, in order
    std::vector<std::string> expected;
  };
  // Tints are folded only when the first camera has nothing but tints, undeclared passes aside.
  // One other pass beside them brings back the hooks of all, in order, and a later camera keeps
  // its tint hook because there is already a picture beneath it.
  const std::vector<Case> cases = {
      {"tints alone on the first camera", {Pass::Tint, Pass::None, Pass::Tint}, {}, {}},
      {"a tint beside another pass", {Pass::Tint, Pass::Other}, {}, {"A0.RenderImage", "A1.RenderImage"}},
      {"a tint over an earlier camera's picture", {}, {Pass::Tint}, {"B0.RenderImage"}},
      {"no declaration, no hook", {Pass::None}, {Pass::None}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderEngine r = RenderEngine::Null();
    std::vector<std::string> log;
    auto addCamera = [&](const std::string& name, float depth, const std::vector<Pass>& passes) {
      engine::Entity* e = r.engine->CreateEntity(name);
      e->AddComponent<engine::Camera>()->depth = depth;
      for (size_t i = 0; i < passes.size(); ++i) {
        auto* p = e->AddComponent<HookProbe>();
        p->log = &log;
        // The number is the component's place on its camera, so A1 is the second pass of A.
        p->name = name + std::to_string(i);
        p->declared = passes[i];
      }
    };
    addCamera("A", 0, c.first);
    // B is added even when it has no passes, so there are two cameras in every case.
    addCamera("B", 1, c.second);
    r.engine->Frame();
    // PreCull and PreRender run for every probe whatever it declares, so they are removed to leave
    // just the image hooks.
    std::erase_if(log, [](const std::string& s) { return s.find(".RenderImage") == std::string::npos; });
    EXPECT_EQ(log, c.expected);
  }
}

// Destroys an entity at once from a camera hook.
class Destroyer : public engine::Component {
 public:
  // The hook runs again in later frames, after the victim is gone, so the handle is tested before
  // each use. A raw pointer could not tell.
  engine::Handle<engine::Entity> victim;
  bool inPreCull = true;
  void OnPreCull() override {
    if (inPreCull && victim) engine().DestroyImmediate(victim.Get());
  }
  // Without a declared pass the image hook would not be called, and the second round of the test
  // would destroy nothing.
  ImagePass DeclareImagePass(const engine::Material*&) const override { return ImagePass::Other; }
  bool OnRenderImage(engine::RenderTarget&, engine::RenderTarget&) override {
    if (!inPreCull && victim) engine().DestroyImmediate(victim.Get());
    return false;
  }
};

TEST(RendererTest, CamerasDestroyedByAnEarlierHookAreNeverTouchedAgain) {
  // Under the address sanitizer a camera used after it is freed stops the test.
  for (bool inPreCull : {true, false}) {
    SCOPED_TRACE(inPreCull ? "from a pre-cull hook" : "from an image hook");
    RenderEngine r = RenderEngine::Null();
    std::vector<std::string> log;
    engine::Entity* first = r.engine->CreateEntity("First");
    first->AddComponent<engine::Camera>()->depth = 0;
    auto* destroyer = first->AddComponent<Destroyer>();
    destroyer->inPreCull = inPreCull;
    // Its depth of 1 puts it after the destroyer's camera, so it is still waiting for its turn
    // when it is destroyed in the same frame.
    engine::Entity* second = r.engine->CreateEntity("Second");
    second->AddComponent<engine::Camera>()->depth = 1;
    auto* probe = second->AddComponent<HookProbe>();
    probe->log = &log;
    probe->name = "Second";
    engine::Entity* overlay = r.engine->CreateEntity("Overlay");
    auto* overlayCam = overlay->AddComponent<engine::Camera>();
    overlayCam->overlay = true;
    destroyer->victim = second;
    r.engine->Frame();
    // Not one hook of the second camera ran, even when it was destroyed as late as the first
    // camera's image hook.
    EXPECT_TRUE(log.empty());
    // A camera that destroys itself in a listener's notification.
    r.renderer->Subscribe(engine::CameraEvent::PreCull, overlayCam, [&](engine::Camera& c) {
      // Listeners hear of every camera, so the callback has to pick out the overlay itself.
      if (&c == overlayCam) r.engine->DestroyImmediate(overlay);
    });
    r.engine->Frame();
    // One more frame shows that nothing of the destroyed camera is left over from the frame in
    // which it went.
    r.engine->Frame();
    // Only the first camera remains.
    EXPECT_EQ(r.renderer->cameras().size(), 1u);
  }
}

// A camera hook or notification that throws is reported; the cameras draw on.
TEST(RendererTest, AThrowingCameraHookIsReportedAndTheFrameIsStillDrawn) {
  struct Faulty : engine::Component {
    void OnPreCull() override { throw std::runtime_error("no frustum"); }
  };
  RenderEngine r = RenderEngine::Null();
  std::vector<std::string> log;
  engine::Entity* a = r.engine->CreateEntity("A");
  a->AddComponent<engine::Camera>()->depth = 0;
  // Added before the probe, so the probe's PreCull in the log shows that a throw does not stop the
  // components after it.
  a->AddComponent<Faulty>();
  auto* probeA = a->AddComponent<HookProbe>();
  probeA->log = &log;
  probeA->name = "A";
  engine::Entity* b = r.engine->CreateEntity("B");
  b->AddComponent<engine::Camera>()->depth = 1;
  auto* probeB = b->AddComponent<HookProbe>();
  probeB->log = &log;
  probeB->name = "B";
  // Fires for both cameras, and the PreRender hooks of both must still appear in the log.
  r.renderer->Subscribe(engine::CameraEvent::PreRender, probeB, [](engine::Camera&) { throw std::runtime_error("x"); });
  // The capture has to surround the frame, since the reports go to stderr; reading them back ends
  // the capture.
  testing::internal::CaptureStderr();
  r.engine->Frame();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("on 'A': OnPreCull threw: no frustum"), std::string::npos) << err;
  EXPECT_NE(err.find("on 'B': a camera notification threw: x"), std::string::npos) << err;
  const std::vector<std::string> expected = {"A.PreCull", "A.PreRender", "A.RenderImage",
                                             "B.PreCull", "B.PreRender", "B.RenderImage"};
  EXPECT_EQ(log, expected);
}

TEST(RendererTest, AnAbandonedStagedSceneLeavesNoRenderSettingsBehind) {
  RenderEngine r = RenderEngine::Null();
  auto op = r.engine->LoadSceneAsync("render_small");
  // Holds the scene after it has been read, so that it can be abandoned just before it would take
  // effect.
  op->allowSceneActivation = false;
  r.engine->RunFrames(2);  // read and staged, its fog and curvature waiting for its activation
  r.engine->LoadScene("render_missing_section");
  r.engine->Frame();
  // The other load must have cancelled this one; otherwise the settings below would prove nothing
  // about an abandoned scene.
  ASSERT_TRUE(op->cancelled);
  // Compares with a newly made RenderSettings, so the test follows the defaults if they change.
  EXPECT_FLOAT_EQ(r.renderer->settings.fogEnd, engine::RenderSettings{}.fogEnd);
  EXPECT_FLOAT_EQ(r.renderer->settings.curvature, 0);
}

TEST(RendererTest, SceneRenderSectionAppliesWithItsSceneAndResetsWithout) {
  RenderEngine r = RenderEngine::Null();
  r.engine->LoadSceneNow("render_small");
  EXPECT_FLOAT_EQ(r.renderer->settings.fogEnd, 90);
  // The scene's curvature is also published as a global float, under the name that materials use
  // for it.
  EXPECT_FLOAT_EQ(*r.renderer->FindGlobalFloat("_Curvature"), 0.008f);
  r.renderer->settings.fogColor = {1, 0, 0, 1};  // changed at run time
  r.engine->LoadSceneNow("render_missing_section");
  // The next scene has no render section, so both the first scene's values and the change made at
  // run time must give way to the defaults.
  EXPECT_EQ(r.renderer->settings.fogColor, engine::RenderSettings{}.fogColor);
  EXPECT_FLOAT_EQ(r.renderer->settings.curvature, 0);

  // Each text is valid JSON but wrong in meaning: fog that ends before it starts, and a misspelt
  // key, which must be reported and not ignored.
  auto bad = R"({"render": {"fogStart": 50, "fogEnd": 10}})";
  auto typo = R"({"render": {"fogColour": "#FFFFFF"}})";
  for (const char* text : {bad, typo}) {
    SCOPED_TRACE(text);
    try {
      engine::SceneLoader::BuildSceneFromText(*r.engine, text, "bad.json");
      ADD_FAILURE() << "no error";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find("bad.json: /render"), std::string::npos) << e.what();
    }
  }
}

TEST(RendererTest, WorldToScreenFollowsOurAxes) {
  RenderEngine r = RenderEngine::Null();  // 1280 x 720
  engine::Entity* e = r.engine->CreateEntity("Camera");
  auto* cam = e->AddComponent<engine::Camera>();
  struct Case {
    glm::vec3 camEuler, world;
    glm::vec3 expect;  // -1/0/+1 relative to the centre for x and y; sign of z
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 10}, {0, 0, 1}},
      {{0, 0, 0}, {3, 0, 10}, {1, 0, 1}},    // +x shows on the right
      {{0, 0, 0}, {0, 3, 10}, {0, 1, 1}},    // +y shows up
      {{0, 0, 0}, {0, 0, -10}, {0, 0, -1}},  // behind
      {{0, 90, 0}, {10, 0, 0}, {0, 0, 1}},   // yaw 90 looks along +x
      {{0, 90, 0}, {10, 0, -3}, {1, 0, 1}},  // ... with -z on its right
      {{30, 0, 0}, {0, 0, 10}, {0, 1, 1}},   // pitched down, the horizon rises
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.camEuler.y << " point " << c.world.x << "," << c.world.z);
    e->transform().SetEulerAngles(c.camEuler);
    glm::vec3 p = cam->WorldToScreenPoint(c.world);
    auto side = [](float v, float mid) { return std::abs(v - mid) < 1 ? 0.0f : (v > mid ? 1.0f : -1.0f); };
    EXPECT_EQ(side(p.x, 640), c.expect.x);
    EXPECT_EQ(side(p.y, 360), c.expect.y);
    EXPECT_EQ(p.z > 0 ? 1.0f : -1.0f, c.expect.z);
  }
  // A point on the top edge of a 60-degree view.
  e->transform().SetEulerAngles({0, 0, 0});
  // Half the view is 30 degrees, so at depth 10 the edge is at 10 * tan(30), about 5.77. It maps
  // to y = 720, which shows that y is counted from the bottom, and z comes back as the depth
  // itself.
  glm::vec3 top = cam->WorldToScreenPoint({0, std::tan(glm::radians(30.0f)) * 10, 10});
  EXPECT_NEAR(top.y, 720, 0.5f);
  EXPECT_NEAR(top.z, 10, 1e-4f);
}

TEST(RendererTest, NullRendererCullsWithTheFrustumOfThePreCullHook) {
  RenderEngine r = RenderEngine::Null();
  engine::Entity* e = r.engine->CreateEntity("Camera");
  auto* cam = e->AddComponent<engine::Camera>();
  cam->fieldOfView = 20;
  auto cube = r.engine->assets().Get<engine::Mesh>("render_cube");
  engine::Entity* side = r.engine->CreateEntity("Off to the side");
  // At depth 20 a 20-degree view is about 3.5 high and, at 16:9, 6.3 wide to each side, so a unit
  // cube at x = 10 is outside. At 90 degrees it is 35.6 wide to each side, and the cube is inside.
  side->transform().SetPosition({10, 0, 20});
  // Sets the loaded mesh directly, without going through a scene's reference by name.
  side->AddComponent<engine::MeshRenderer>()->mesh.ptr = cube;
  auto* null = dynamic_cast<engine::NullRenderer*>(r.renderer);
  ASSERT_NE(null, nullptr);
  r.engine->Frame();
  EXPECT_EQ(null->lastVisibleMeshes(), 0);
  // Widened just for culling (as a frustum component does before culling).
  r.renderer->Subscribe(engine::CameraEvent::PreCull, cam, [](engine::Camera& c) { c.fieldOfView = 90; });
  // Narrows the view again before drawing. The count of 1 therefore shows that culling happens
  // between the two notifications; after this one it would be 0.
  r.renderer->Subscribe(engine::CameraEvent::PreRender, cam, [](engine::Camera& c) { c.fieldOfView = 20; });
  r.engine->Frame();
  EXPECT_EQ(null->lastVisibleMeshes(), 1);
}

TEST(RendererTest, ARenderersOwnBoundsDecideItsCullingAndNoOtherRenderers) {
  RenderEngine r = RenderEngine::Null();
  r.engine->CreateEntity("Camera")->AddComponent<engine::Camera>()->fieldOfView = 20;
  auto cube = r.engine->assets().Get<engine::Mesh>("render_cube");
  auto* null = dynamic_cast<engine::NullRenderer*>(r.renderer);
  ASSERT_NE(null, nullptr);
  // Two cubes just outside the view: a tall thing's base, its top out of sight.
  std::vector<engine::MeshRenderer*> cubes;
  for (float x : {9.0f, -9.0f}) {
    engine::Entity* e = r.engine->CreateEntity("Tall");
    e->transform().SetPosition({x, 0, 20});
    cubes.push_back(e->AddComponent<engine::MeshRenderer>());
    // Both renderers share one mesh object, so bounds written to the mesh would affect both.
    cubes.back()->mesh.ptr = cube;
  }
  r.engine->Frame();
  EXPECT_EQ(null->lastVisibleMeshes(), 0);
  // Even if 10 is the full size, the box reaches 5 to each side, from x = 9 in to x = 4, inside
  // the 6.3 the view covers at that depth.
  cubes[0]->SetBounds({0, 0, 0}, glm::vec3(10));
  r.engine->Frame();
  EXPECT_EQ(null->lastVisibleMeshes(), 1) << "the grown box reaches into the view; the other cube keeps the mesh's";
  // The mesh keeps the radius of a unit cube, half of the square root of 3 or about 0.87, so the
  // bounds were set on the renderer alone.
  EXPECT_FLOAT_EQ(cube->boundsRadius(), glm::length(glm::vec3(1)) * 0.5f);
  // Goes back to the mesh's own bounds, which puts the cube out of view again.
  cubes[0]->ResetBounds();
  r.engine->Frame();
  EXPECT_EQ(null->lastVisibleMeshes(), 0);
}

}  // namespace
