/*
 * Moves its entity round a circle of the given radius from OnUpdate, while a coroutine begun in
 * OnStart counts seconds into pulses.
 */
#include "app/DemoOrbit.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace app {

void DemoOrbit::Register(engine::Registry& r) {
  r.Register<DemoOrbit>("DemoOrbit")
      .Field("radius", &DemoOrbit::radius)
      .Field("degreesPerSecond", &DemoOrbit::degreesPerSecond);
}

void DemoOrbit::OnStart() { StartRoutine(PulseCoroutine()); }

void DemoOrbit::OnUpdate() {
  angle_ += degreesPerSecond * engine().time().deltaTime;
  float a = glm::radians(angle_);
  // Angle 0 lies on +z and 90 on +x; the yaw below stays a quarter turn ahead.
  transform().SetLocalPosition(glm::vec3(std::sin(a) * radius, 0, std::cos(a) * radius));
  transform().SetLocalEulerAngles(glm::vec3(0, angle_ + 90, 0));
}

engine::Routine DemoOrbit::PulseCoroutine() {
  for (;;) {
    co_await engine::WaitForSeconds(1.0);
    ++pulses;
  }
}

}  // namespace app
