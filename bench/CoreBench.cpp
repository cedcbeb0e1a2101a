// The core's frame cost: 2,000 entities with a few components each, half of
// them running timed routines, stepped through the real frame loop.
#include <benchmark/benchmark.h>

#include "bench/Allocations.h"
#include "engine/core/Engine.h"

namespace {

struct Spinner : engine::Component {
  float speed = 30;
  void OnUpdate() override {
    transform().SetLocalEulerAngles(glm::vec3(0, speed * static_cast<float>(engine().time().time), 0));
  }
};

struct Mover : engine::Component {
  void OnUpdate() override { transform().Translate(glm::vec3(0, 0, engine().time().deltaTime)); }
  void OnLateUpdate() override { last = transform().position(); }
  glm::vec3 last{0};
};

struct Pulser : engine::Component {
  int pulses = 0;
  void OnStart() override { StartRoutine(Pulse()); }
  engine::Routine Pulse() {
    for (;;) {
      co_await engine::WaitForSeconds(0.05 + 0.001 * (pulses % 7));
      ++pulses;
      // A short-lived routine now and then, as the game's smoke puffs do.
      if (pulses % 5 == 0) StartRoutine(Puff());
    }
  }
  engine::Routine Puff() {
    co_await engine::WaitForSeconds(0.15);
    ++pulses;
  }
};

void BuildWorld(engine::Engine& e) {
  for (int i = 0; i < 2000; ++i) {
    engine::Entity* ent = e.CreateEntity("entity");
    ent->transform().SetPosition(glm::vec3(i % 50, 0, i / 50));
    ent->AddComponent<Spinner>();
    ent->AddComponent<Mover>();
    if (i % 2 == 0) ent->AddComponent<Pulser>();
  }
}

void BM_CoreFrame2000Entities(benchmark::State& state) {
  engine::Engine e;
  BuildWorld(e);
  e.RunFrames(120);  // warm: routine pools and vectors at their working size
  bench::FramesCountingAllocations(state, e);
  state.counters["routines"] = static_cast<double>(e.routines().activeCount());
}
BENCHMARK(BM_CoreFrame2000Entities)->Unit(benchmark::kMicrosecond);

}  // namespace
