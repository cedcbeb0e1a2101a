// The camera rig and screen effects in steady play, stepped through the real
// frame loop on the null renderer: a rig and a locator following a circling
// player's plane that boosts on and off, one follower of each other movement,
// the culling frustum switching the main camera's view twice per frame over
// 300 meshes, an effector shaking and swaying without end, 50 locators
// following moving owners, and the game fader fading in and out in turn.
// Reports heap allocations per frame.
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
#include "game/camera/FollowPlayer.h"
#include "game/camera/GameFader.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerPlane.h"
#include "game/progress/GameManager.h"

namespace {

// Swings an entity round a circle, as a plane the locators follow.
struct Circler : engine::Component {
  float phase = 0;
  void OnUpdate() override {
    const float t = static_cast<float>(engine().time().time) + phase;
    transform().SetPosition(glm::vec3(std::cos(t) * 50, 25, std::sin(t) * 50));
  }
};

// The player's plane: circles, boosting one second in two.
struct BoostingCircler : Circler {
  game::FlightModel* fm = nullptr;
  void OnUpdate() override {
    Circler::OnUpdate();
    if (static_cast<int>(engine().time().time) % 2 == 0)
      fm->FlightControlBoost();
    else
      fm->FlightControlBoostEnd();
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
  player->AddComponent<game::PlayerPlane>()->initialPosition = {50, 25, 0};
  engine::Entity* model = e.CreateEntity("plane", player);
  model->tag = "Player";
  auto* fm = model->AddComponent<game::FlightModel>();
  fm->tiltMax = 30;
  model->AddComponent<BoostingCircler>()->fm = fm;
  auto* gm = e.CreateEntity("Game Manager")->AddComponent<game::GameManager>();
  gm->playerInput = input;
  auto follower = [&](const char* name, game::DataTypes::FollowMovement movement) {
    engine::Entity* f = e.CreateEntity(name);
    f->transform().SetPosition({50, 25, 0});
    auto* follow = f->AddComponent<game::FollowPlayer>();
    follow->followMovement = movement;
    follow->lerpSpeed = follow->lerpSpeedCurrent = 6;  // set after its creation hook took the speed
    return f;
  };
  using Movement = game::DataTypes::FollowMovement;
  engine::Entity* rig = follower("Camera Rig", Movement::LerpAffectedByPlayerBoost);
  follower("Player Locator", Movement::Transform);
  follower("Lerp", Movement::Lerp);
  follower("SmoothDamp", Movement::SmoothDamp);
  engine::Entity* cam = e.CreateEntity("Main Camera", rig);
  cam->tag = "MainCamera";
  cam->transform().SetLocalPosition({0, 45, -32});
  cam->transform().SetLocalEulerAngles({55, 0, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->farClip = 1500;
  auto* base = cam->AddComponent<game::CameraBaseFOV>();
  base->cam = camera;
  base->SetCameraBaseFOV();
  auto* frustum = cam->AddComponent<game::CameraFrustum>();
  frustum->gameManager = gm;
  frustum->FOVAdjustSmoothingSpeed = 3;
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
  state.counters["rigDivider"] = rig->GetComponent<game::FollowPlayer>()->lerpSpeedCurentDivider;
}
BENCHMARK(BM_CameraRigAndEffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
