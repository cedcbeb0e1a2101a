/*
 * Turns the transform between two rotations fixed at creation, the resting one and the dimmed one.
 * Both operations run the same coroutine with the ends swapped, and the stored handle lets a new
 * turn replace the one in progress.
 */
#include "game/world/LightManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace game {

void LightManager::Register(engine::Registry& r) {
  r.Register<LightManager>("LightManager")
      .Field("dimmedAdditionalXLocalRotation", &LightManager::dimmedAdditionalXLocalRotation)
      .Field("speed", &LightManager::speed)
      .Operation("DimLightIntensity", &LightManager::DimLightIntensity)
      .Operation("RestoreLightIntensity", &LightManager::RestoreLightIntensity)
      .Validate([](LightManager& l) -> std::string { return l.speed > 0 ? "" : "speed must be > 0"; });
}

void LightManager::OnCreate() {
  defaultLocalRotation = transform().localRotation();
  // Multiplying on the right applies the extra turn in the light's own axes; on the left it would
  // turn about the parent's.
  dimmedLocalRotation =
      defaultLocalRotation * glm::angleAxis(glm::radians(dimmedAdditionalXLocalRotation), glm::vec3(0, 1, 0));
}

void LightManager::DimLightIntensity() {
  StopRoutine(lastStartedRoutine);
  lastStartedRoutine = StartRoutine(TurnCoroutine(defaultLocalRotation, dimmedLocalRotation));
}

void LightManager::RestoreLightIntensity() {
  StopRoutine(lastStartedRoutine);
  lastStartedRoutine = StartRoutine(TurnCoroutine(dimmedLocalRotation, defaultLocalRotation));
}

engine::Routine LightManager::TurnCoroutine(glm::quat from, glm::quat to) {
  // The short way round, normalised: a plain blend of the two quaternions.
  const glm::quat end = glm::dot(from, to) < 0 ? -to : to;
  t = 0;
  while (t < 1) {
    // A weighted sum of two unit quaternions is shorter than 1 between the ends, so it must be
    // normalised to be a rotation.
    transform().SetLocalRotation(glm::normalize(from * (1.0f - t) + end * t));
    co_await engine::NextFrame();
    t += speed * engine().time().unscaledDeltaTime;
  }
  // Lands exactly on the target, as t may pass 1 undrawn. A quaternion and its negative are the
  // same rotation, so the sign flip above causes no jump here.
  transform().SetLocalRotation(to);
}

}  // namespace game
