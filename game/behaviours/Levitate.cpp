/*
 * Bobs the entity along world y by adding each frame's change in a sine wave to its position,
 * which leaves movement from elsewhere intact.
 */
#include "game/behaviours/Levitate.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"

namespace game {

void Levitate::Register(engine::Registry& r) {
  r.Register<Levitate>("Levitate")
      .Field("speed", &Levitate::speed)
      .Field("amplitude", &Levitate::amplitude)
      .Operation("SetDefaultPositionToCurrent", &Levitate::SetDefaultPositionToCurrent)
      .Operation("SetLocalPositionToDefault", &Levitate::SetLocalPositionToDefault);
}

void Levitate::OnCreate() { SetDefaultPositionToCurrent(); }

void Levitate::OnStart() {
  // Scales the entered values in place, so it must run just once: an entered amplitude of 5
  // becomes 0.5.
  speed *= 0.1f;
  amplitude *= 0.1f;
}

void Levitate::OnUpdate() {
  rad += speed * engine().time().deltaTime;
  if (rad > glm::two_pi<float>()) rad -= glm::two_pi<float>();
  newY = std::sin(rad) * amplitude;
  // Old minus new, so a rising sine moves the entity down: from 0 to 0.1 gives -0.1.
  diff = oldY - newY;
  oldY = newY;
  glm::vec3 p = transform().position();
  p.y += diff;
  transform().SetPosition(p);
}

void Levitate::SetDefaultPositionToCurrent() { defaultLocalPosition = transform().localPosition(); }
void Levitate::SetLocalPositionToDefault() { transform().SetLocalPosition(defaultLocalPosition); }

}  // namespace game
