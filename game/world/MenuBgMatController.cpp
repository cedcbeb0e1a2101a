/*
 * Sets the material's texture offset each frame from a sine and a cosine of real time, scaled per
 * axis by speed and distance.
 */
#include "game/world/MenuBgMatController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace game {

void MenuBgMatController::Register(engine::Registry& r) {
  r.Register<MenuBgMatController>("MenuBgMatController")
      .Field("menuBgMaterial", &MenuBgMatController::menuBgMaterial)
      .Field("speed", &MenuBgMatController::speed)
      .Field("distance", &MenuBgMatController::distance);
}

void MenuBgMatController::OnUpdate() {
  if (!menuBgMaterial) return;
  // Kept in double so that the phase stays fine-grained after a long run; only the result is
  // narrowed. At a speed of 1 a cycle lasts about 63 s.
  const double r = engine().time().realTime;
  // The phase of 180 is in radians, like the rest.
  const float x = static_cast<float>(std::sin(r * 0.1 * speed.x)) * distance.x;
  const float y = static_cast<float>(std::cos(r * 0.1 * speed.y + 180.0)) * distance.y;
  menuBgMaterial->SetTextureOffset("_MainTex", {x, y});
}

}  // namespace game
