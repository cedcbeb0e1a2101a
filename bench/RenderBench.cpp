// The renderer's CPU cost per frame: 500 mesh instances of five meshes (a
// field of houses, trees and rocks with planes turning above, some beacons,
// smoke and trails, and 60 interface quads), drawn offscreen
// on a real GL context, and the same scene on the null renderer. Reports draw
// calls and heap allocations per frame beside the time. Then the same scene at
// 1280 x 720 with each of the game's image effects on the camera, and without
// any, each frame read back (the offscreen driver skips drawing that nothing
// reads), so that the difference is what the pass costs. Last, the floor of
// any 3D picture at 1280 x 720: flat screen-filling planes and nothing else.

#include <algorithm>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "bench/Allocations.h"
#include "bench/CpuTime.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Texture.h"
#include "game/camera/ImgFxBlit.h"
#include "game/camera/ImgFxPostprocess.h"
#include "game/camera/ImgFxT5Blit.h"

namespace {

struct Turner : engine::Component {
  void OnUpdate() override { transform().Rotate(glm::vec3(0, 90 * engine().time().deltaTime, 0)); }
};

using bench::ProcessSeconds;
using bench::ThreadSeconds;

// An engine with the renderer alone: GL in a hidden window of this size
// without vsync, or the null renderer.
std::unique_ptr<engine::Engine> RenderingEngine(bool gl, engine::Renderer*& renderer, int width, int height) {
  engine::EngineConfig config;
  config.assetDirs = {WINGOVER_ASSETS_DIR};
  auto e = std::make_unique<engine::Engine>(config);
  engine::RenderConfig rc;
  rc.backend = gl ? engine::RenderBackend::Gl : engine::RenderBackend::Null;
  rc.gl.width = width;
  rc.gl.height = height;
  rc.gl.hidden = true;
  rc.gl.vsync = false;
  renderer = engine::RegisterRender(*e, rc);
  return e;
}

std::unique_ptr<engine::Engine> BuildScene(bool gl, engine::Renderer*& renderer, int width = 640, int height = 360) {
  auto e = RenderingEngine(gl, renderer, width, height);
  engine::Entity* cam = e->CreateEntity("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>();
  cam->transform().SetPosition({0, 30, -90});
  cam->transform().SetEulerAngles({18, 0, 0});
  engine::Entity* ground = e->CreateEntity("Ground");
  ground->transform().SetLocalScale({1200, 1, 1200});
  ground->AddComponent<engine::MeshRenderer>()->mesh.ptr = e->assets().Get<engine::Mesh>("ground");
  renderer->settings.curvature = 0.0015f;
  const char* meshes[] = {"house", "tree", "rock", "cube", "demo_plane"};
  for (int i = 0; i < 500; ++i) {
    engine::Entity* ent = e->CreateEntity("instance");
    ent->transform().SetPosition(glm::vec3((i % 25 - 12) * 6.0f, (i % 5 == 4) ? 15.0f : 0.0f, (i / 25 - 10) * 6.0f));
    auto* m = ent->AddComponent<engine::MeshRenderer>();
    m->mesh.ptr = e->assets().Get<engine::Mesh>(meshes[i % 5]);
    if (i % 5 == 4) ent->AddComponent<Turner>();
    // Beacons, smoke and trails, as a level has them.
    if (i % 12 == 0) {
      auto* beacon = ent->AddComponent<engine::SpriteRenderer>();
      beacon->billboard = true;
      beacon->color = {1, 0.3f, 0.2f, 0.8f};
    }
    if (i % 100 == 4) {
      ent->AddComponent<engine::TrailRenderer>()->time = 1.5f;
      ent->AddComponent<engine::ParticleEmitter>()->emissionRate = 30;
    }
  }
  // An interface of 60 quads over it.
  renderer->SetUiPass([](engine::UiDrawList& list) {
    for (int i = 0; i < 60; ++i) {
      engine::UiQuad q;
      q.rect = {static_cast<float>(i % 10) * 60.0f, static_cast<float>(i / 10) * 20.0f, 50, 16};
      q.color = {1, 1, 1, 0.5f};
      list.Add(q);
    }
  });
  return e;
}

void RenderFrames(benchmark::State& state, bool gl) {
  if (gl) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Renderer* renderer = nullptr;
  auto e = BuildScene(gl, renderer);
  if (gl && !renderer->hasGpu()) {
    state.SkipWithError("no offscreen OpenGL");
    return;
  }
  e->RunFrames(120);  // uploads done, trails full, buffers at their working size
  uint64_t frames = 0, drawCalls = 0;
  const double cpuBefore = ThreadSeconds();
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    e->Frame();
    ++frames;
    drawCalls += static_cast<uint64_t>(renderer->stats().drawCalls);
  }
  uint64_t allocs = bench::AllocationCount() - before;
  state.counters["main_thread_cpu_ms_per_frame"] = (ThreadSeconds() - cpuBefore) * 1000.0 / static_cast<double>(frames);
  state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls) / static_cast<double>(frames);
  state.counters["instances"] = renderer->stats().instances;
  // The main thread's share per mesh drawn (fixed costs of the frame included).
  state.counters["main_thread_us_per_instance"] = (ThreadSeconds() - cpuBefore) * 1e6 / static_cast<double>(frames) /
                                                  std::max(1, renderer->stats().instances);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

enum class Effect { None, Postprocess, Blit, T5Blit };

void ImageEffectFrames(benchmark::State& state, Effect effect) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Renderer* renderer = nullptr;
  auto e = BuildScene(true, renderer, 1280, 720);
  if (!renderer->hasGpu()) {
    state.SkipWithError("no offscreen OpenGL");
    return;
  }
  engine::Entity* cam = e->Find("Main Camera");
  switch (effect) {
    case Effect::None: break;
    case Effect::Postprocess:
      cam->AddComponent<game::ImgFxPostprocess>()->ImgFxMaterial = engine::MaterialRef::Load(*e, "game_postprocess");
      break;
    case Effect::Blit: cam->AddComponent<game::ImgFxBlit>()->FxMat = engine::MaterialRef::Load(*e, "camera_tint"); break;
    case Effect::T5Blit: {
      auto* fx = cam->AddComponent<game::ImgFxT5Blit>();
      fx->FxMat = engine::MaterialRef::Load(*e, "startup_effect");
      fx->progress = 0.5f;
      break;
    }
  }
  engine::RgbImage image;
  e->RunFrames(60);
  renderer->ReadFrame(image);  // the read-back buffers at their size
  uint64_t frames = 0, drawCalls = 0;
  const double cpuBefore = ThreadSeconds();
  for (auto _ : state) {
    e->Frame();
    renderer->ReadFrame(image);
    ++frames;
    drawCalls += static_cast<uint64_t>(renderer->stats().drawCalls);
  }
  state.counters["main_thread_cpu_ms_per_frame"] = (ThreadSeconds() - cpuBefore) * 1000.0 / static_cast<double>(frames);
  state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls) / static_cast<double>(frames);
}

// What filling the screen costs, the least any frame that shows a ground pays:
// `layers` flat planes one above the other under a camera looking straight
// down (two triangles each, the lit program, nearest first as opaque runs go),
// each frame waited for. Process CPU, the rasteriser's threads included.
void BM_ScreenFillGl(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Renderer* drawing = nullptr;
  auto e = RenderingEngine(true, drawing, 1280, 720);
  auto* renderer = dynamic_cast<engine::GlRenderer*>(drawing);
  if (!renderer || !renderer->hasGpu()) {
    state.SkipWithError("no offscreen OpenGL");
    return;
  }
  engine::Entity* cam = e->CreateEntity("Main Camera");
  cam->AddComponent<engine::Camera>();
  cam->transform().SetPosition({0, 50, 0});
  cam->transform().SetEulerAngles({90, 0, 0});
  auto plane = std::make_shared<const engine::Mesh>(
      engine::Mesh::FromJson(R"({"parts":[{"shape":"plane","segments":3}]})", "fill.json", "fill"));
  for (int64_t i = 0; i < state.range(0); ++i) {
    engine::Entity* layer = e->CreateEntity("Layer");
    layer->transform().SetPosition({0, -static_cast<float>(i), 0});
    layer->transform().SetLocalScale({1000, 1, 1000});
    layer->AddComponent<engine::MeshRenderer>()->mesh.ptr = plane;
  }
  e->RunFrames(30);
  renderer->Finish();
  uint64_t frames = 0;
  const double process0 = ProcessSeconds();
  for (auto _ : state) {
    e->Frame();
    renderer->Finish();
    ++frames;
  }
  state.counters["process_cpu_ms_per_frame"] = (ProcessSeconds() - process0) * 1000.0 / static_cast<double>(frames);
}

void BM_RenderFrame500InstancesGl(benchmark::State& state) { RenderFrames(state, true); }
void BM_RenderFrame500InstancesNull(benchmark::State& state) { RenderFrames(state, false); }

}  // namespace

BENCHMARK(BM_RenderFrame500InstancesGl)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RenderFrame500InstancesNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenFillGl)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ImageEffectFrames, 1280x720_no_effect, Effect::None)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ImageEffectFrames, 1280x720_ImgFxPostprocess, Effect::Postprocess)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ImageEffectFrames, 1280x720_ImgFxBlit, Effect::Blit)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ImageEffectFrames, 1280x720_ImgFxT5Blit, Effect::T5Blit)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
