/*
 * Draws one number on creation and uses it for both yaw and position, so the two turn together.
 */
#include "game/camera/CameraPlacement.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace game {

void CameraPlacement::Register(engine::Registry& r) { r.Register<CameraPlacement>("CameraPlacement"); }

void CameraPlacement::OnCreate() {
  const int k = engine().random().Range(0, 4);
  engine::Transform& t = transform();
  glm::vec3 euler = t.eulerAngles();
  euler.y += 90.0f * static_cast<float>(k);
  t.SetEulerAngles(euler);
  glm::vec3 p = t.position();
  // Signs are dropped here and set per case: x -3 and z -5 give (-3, -5), (-5, 3), (3, 5) and (5,
  // -3), each a quarter turn further.
  const float x = std::abs(p.x), z = std::abs(p.z);
  switch (k) {
    case 0: p.x = -x, p.z = -z; break;
    case 1: p.x = -z, p.z = x; break;
    case 2: p.x = x, p.z = z; break;
    default: p.x = z, p.z = -x; break;
  }
  t.SetPosition(p);
}

}  // namespace game
