// The camera rig and screen effects in steady play, stepped through the real
// frame loop on the null renderer: the culling frustum switching the main
// camera's view twice per frame over 300 meshes, an effector shaking and
// swaying without end, 50 locators following moving owners, and the game
// fader fading in and out in turn. Reports heap allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/Allocations.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UIImage.h"
#include "game/RegisterGame.h"
#include "game/camera/CameraBaseFOV.h"
#include "game/camera/CameraEffector.h"
#include "game/camera/CameraFrustum.h"
#include "game/camera/Follow.h"
#include "game/camera/GameFader.h"
#include "game/flight/PlayerInput.h"

namespace {

// Swings an entity round a circle, as a plane the locators follow.
struct Circler : engine::Component {
  float phase = 0;
  void OnUpdate() override {
    const float t = static_cast<float>(engine().time().time) + phase;
    transform().SetPosition(glm::vec3(std::cos(t) * 50, 25, std::sin(t) * 50));
  }
};

// Starts the other fade of the game fader every second, and moves the zoom the player input asks for.
struct FadeDriver : engine::Component {
  game::GameFader* fader = nullptr;
  game::PlayerInput* input = nullptr;
  int frame = 0;
  void OnUpdate() override {
    if (frame % 60 == 0) {
      if ((frame / 60) % 2 == 0)
        fader->LerpToSemiTransparent(true);
      else
        fader->LerpToTransparent();
    }
    input->currentCameraFOVValue = 55 + 10 * std::sin(static_cast<float>(frame) * 0.05f);
    ++frame;
  }
};

void BM_CameraRigAndEffectsFrame(benchmark::State& state) {
  engine::EngineConfig config;
  config.assetDirs = {WINGOVER_ASSETS_DIR};
  engine::Engine e(config);
  engine::RenderConfig rc;
  rc.backend = engine::RenderBackend::Null;
  engine::RegisterRender(e, rc);
  engine::RegisterUi(e);
  game::RegisterComponents(e.registry());

  engine::Entity* player = e.CreateEntity("Player");
  auto* input = player->AddComponent<game::PlayerInput>();
  engine::Entity* cam = e.CreateEntity("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition({0, 60, -40});
  cam->transform().SetEulerAngles({50, 0, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->farClip = 1500;
  auto* base = cam->AddComponent<game::CameraBaseFOV>();
  base->cam = camera;
  base->SetCameraBaseFOV();
  cam->AddComponent<game::CameraFrustum>()->FOVAdjustSmoothingSpeed = 3;
  auto* effector = cam->AddComponent<game::CameraEffector>();
  effector->shakeEnabled = true;
  effector->shakeIntensity = 0.5f;
  effector->shakeRotationMultiplier = 0.02f;
  effector->variablePositionEnabled = true;
  effector->variablePositionRange = 3;
  effector->variablePositionChangeFrequency = 0.5f;
  effector->variablePositionChangeSpeed = 1;
  effector->Shake();  // no decay: it shakes for ever

  auto cube = e.assets().Get<engine::Mesh>("cube");
  for (int i = 0; i < 300; ++i) {
    engine::Entity* m = e.CreateEntity("mesh");
    m->transform().SetPosition(glm::vec3((i % 20 - 10) * 40.0f, 0, (i / 20) * 60.0f));
    m->AddComponent<engine::MeshRenderer>()->mesh.ptr = cube;
  }
  for (int i = 0; i < 50; ++i) {
    engine::Entity* owner = e.CreateEntity("owner");
    owner->AddComponent<Circler>()->phase = static_cast<float>(i);
    engine::Entity* locator = e.CreateEntity("locator");
    locator->transform().SetPosition({0, 0, 5});
    auto* follow = locator->AddComponent<game::Follow>();
    follow->followOrientation = true;
    follow->horizontalize = true;
    follow->SetTarget(owner);
  }
  engine::Entity* overlay = e.CreateEntity("Game Fader");
  overlay->AddComponent<engine::UIImage>()->color = {0.05f, 0.07f, 0.12f, 1};
  auto* fader = overlay->AddComponent<game::GameFader>();
  fader->lerpSpeed = 2;
  fader->additionalFOV = 5;
  auto* driver = e.CreateEntity("driver")->AddComponent<FadeDriver>();
  driver->fader = fader;
  driver->input = input;

  e.RunFrames(240);  // warm: routine frames pooled, lists at their working size
  bench::FramesCountingAllocations(state, e);
  state.counters["shake"] = effector->currentShake;
}
BENCHMARK(BM_CameraRigAndEffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
