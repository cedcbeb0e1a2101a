/*
 * Animates the model's local scale while `active` is set, with currentState choosing between
 * growth and shrinking, and moves it down in the same update. The parachute starts it through Play
 * and ends it through StopAndResetToInitial. The shrinking finishes by calling
 * Parachute::ExitGameplay, which calls back into StopAndResetToInitial, so `active` can turn false
 * in the middle of an update.
 */
#include "game/pool/ParachuteModelTransform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/pool/Parachute.h"

namespace game {

void ParachuteModelTransform::Register(engine::Registry& r) {
  r.RegisterEnum<state>("ParachuteModelTransform.state", {{"appear", state::appear}, {"disappear", state::disappear}});
  r.Register<ParachuteModelTransform>("ParachuteModelTransform")
      .Field("landingSpeed", &ParachuteModelTransform::landingSpeed)
      .Validate([](ParachuteModelTransform& m) -> std::string {
        if (!(std::isfinite(m.landingSpeed) && m.landingSpeed >= 0))
          return "landingSpeed must be 0 or more units per second, is " + std::to_string(m.landingSpeed);
        return "";
      });
}

void ParachuteModelTransform::OnCreate() {
  parachute = entity().GetComponentInParent<Parachute>();
  initialScale = transform().localScale();
  initialPosition = transform().localPosition();
}

// Only appearing resets the scale. Disappearing shrinks from the current size, so a half-grown
// canopy does not jump to full size first.
void ParachuteModelTransform::Play(state newState) {
  active = true;
  currentState = newState;
  if (newState == state::appear) transform().SetLocalScale(glm::vec3(0.0f));
}

void ParachuteModelTransform::StopAndResetToInitial() {
  active = false;
  transform().SetLocalScale(initialScale);
  transform().SetLocalPosition(initialPosition);
}

void ParachuteModelTransform::OnUpdate() {
  if (!active) return;
  const float dt = engine().time().smoothDeltaTime;
  const glm::vec3 scale = transform().localScale();
  if (currentState == state::appear) {
    // An easing that nears the full size and never quite reaches it.
    transform().SetLocalScale(scale + (initialScale - scale) * std::clamp(dt * apperaingSpeed, 0.0f, 1.0f));
  } else {
    // At dt = 0.02 each update keeps 0.86 of the scale, so from 1 it drops below 0.1 after 16
    // updates. The clamp keeps a long frame from turning the scale negative: from 1/7 second on it
    // becomes 0 at once.
    transform().SetLocalScale(scale * (1.0f - std::clamp(dt * disapperaingSpeed, 0.0f, 1.0f)));
    if (transform().localScale().x < minScaleWhenDisappearing) {
      if (Parachute* p = parachute.Get()) p->ExitGameplay();
      // Home now, reset to its initial placement: no sinking this frame.
      if (!active) return;
    }
  }
  transform().Translate(glm::vec3(0, -landingSpeed * dt, 0));
}

void ParachuteModelTransform::OnTriggerEnter(engine::Collider& other) {
  const std::string& tag = other.entity().tag;
  if (tag != "Ground" && tag != "Water" && tag != "CollisionObject") return;
  // Set at the touch, not at the end of the shrinking, so the plane cannot collect a canopy that
  // is already down.
  if (Parachute* p = parachute.Get()) p->unavailable = true;
  Play(state::disappear);
}

}  // namespace game
