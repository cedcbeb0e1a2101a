// A stand-in for the game's scenes while they are being built: circles its
// entity about the origin and pulses a routine, so the loop has something to show.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace app {

class DemoOrbit : public engine::Component {
 public:
  float radius = 10;        // units
  float degreesPerSecond = 45;
  int pulses = 0;           // state: routine steps so far

  static void Register(engine::Registry& r);
  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Routine PulseCoroutine();
  float angle_ = 0;
};

}  // namespace app
