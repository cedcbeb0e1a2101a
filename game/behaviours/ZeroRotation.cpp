/*
 * Reads the Euler angles, zeroes the component zeroAxis selects by its integer value, and writes
 * them back each frame.
 */
#include "game/behaviours/ZeroRotation.h"

#include "engine/core/Engine.h"

namespace game {

void ZeroRotation::Register(engine::Registry& r) {
  r.Register<ZeroRotation>("ZeroRotation").Field("zeroAxis", &ZeroRotation::zeroAxis);
}

void ZeroRotation::OnUpdate() {
  vec = transform().eulerAngles();
  vec[static_cast<int>(zeroAxis)] = 0;
  transform().SetEulerAngles(vec);
}

}  // namespace game
