// The flight model and the player input in steady play: one player plane
// steered by a scripted mix of turns, quick turns, boosts and idle stretches,
// plus 200 planes flying their own turns, stepped through the real frame loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/Allocations.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/InputScript.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "game/RegisterGame.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlayerInput.h"

namespace {

// Turns one plane left and right on a fixed rhythm, boosting now and then.
struct Weaver : engine::Component {
  game::FlightModel* fm = nullptr;
  int frame = 0;
  void OnUpdate() override {
    ++frame;
    const int phase = (frame / 90) % 4;
    if (phase == 0) fm->FlightControlTurnLeft(false);
    if (phase == 2) fm->FlightControlTurnRight(frame % 180 < 10);
    if (phase == 3) {
      fm->FlightControlBoost();
    } else {
      fm->FlightControlBoostEnd();
    }
  }
};

game::FlightModel* AddPlane(engine::Engine& e, engine::Entity* parent) {
  engine::Entity* plane = e.CreateEntity("plane", parent);
  game::FlightModel* fm = plane->AddComponent<game::FlightModel>();
  fm->forwardSpeed = 25;
  fm->turnSpeed = 1.6f;
  fm->tiltSpeed = 140;
  fm->tiltReturnSpeed = 110;
  fm->tiltMax = 55;
  return fm;
}

// A long script: each 4 s a left tap and quick turn, a right turn, a long boost, and an idle stretch.
std::string Script() {
  std::string s;
  for (int k = 0; k < 2000; ++k) {
    const double t = 1.5 + 4.0 * k;
    auto at = [&](double dt, const char* what) { s += std::to_string(t + dt) + " " + what + "\n"; };
    at(0.0, "key down Left");
    at(0.1, "key up Left");
    at(0.2, "key down Left");
    at(0.8, "key up Left");
    at(1.0, "touch down 1 0.8 0.5");
    at(1.6, "touch up 1 0.8 0.5");
    at(1.7, "key down Space");
    at(3.0, "key up Space");
  }
  return s;
}

void BM_FlightAndPlayerInputFrame(benchmark::State& state) {
  engine::EngineConfig config;
  engine::Engine e(config);
  e.AddSubsystem(std::make_unique<engine::Screen>(1280, 720));
  engine::RegisterInput(e, true);
  game::RegisterComponents(e.registry());
  e.SetInputScript(engine::InputScript::Parse(Script(), "bench.script"));

  engine::Entity* player = e.CreateEntity("Player");
  game::PlayerInput* input = player->AddComponent<game::PlayerInput>();
  input->inputEnableDelay = 1;
  AddPlane(e, player);
  input->Init();
  for (int i = 0; i < 200; ++i) {
    engine::Entity* other = e.CreateEntity("ai");
    other->transform().SetPosition(glm::vec3(i * 10.0f, 25, 0));
    other->AddComponent<Weaver>()->fm = AddPlane(e, other);
  }
  e.RunFrames(600);  // warm: past the input delay, a boost roll and a quick turn
  bench::FramesCountingAllocations(state, e);
  state.counters["planes"] = 201;
}
BENCHMARK(BM_FlightAndPlayerInputFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
