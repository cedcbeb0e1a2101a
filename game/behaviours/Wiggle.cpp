/*
 * Swings the local rotation between two end rotations fixed on creation. Each swing runs t from 0
 * to 1, then clears turning and starts a routine that sets it again after the pause. Leaving the
 * plane, a collision or Deactivate clears active, and Reset does not set it again.
 */
#include "game/behaviours/Wiggle.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"

namespace game {

void Wiggle::Register(engine::Registry& r) {
  r.Register<Wiggle>("Wiggle")
      .Field("speed", &Wiggle::speed)
      .Field("range", &Wiggle::range)
      .Field("waitBeforeTurn", &Wiggle::waitBeforeTurn)
      .Operation("Reset", &Wiggle::Reset)
      .Operation("Deactivate", &Wiggle::Deactivate);
}

void Wiggle::OnCreate() {
  initialRotation = transform().localRotation();
  // Multiplying on the right applies the offset in the entity's own rest frame.
  endRotation[0] = initialRotation * engine::Transform::QuatFromEuler(range);
  endRotation[1] = initialRotation * engine::Transform::QuatFromEuler(-range);
  parentFlightModel = entity().GetComponentInParent<FlightModel>();
  parentPlaneBehavioralModel = entity().GetComponentInParent<PlaneBehavioralModel>();
  parentPlanePartBehavioralModel = entity().GetComponent<PlanePartBehavioralModel>();
  partOfPlane = static_cast<bool>(parentFlightModel);
}

void Wiggle::OnEnable() { Reset(); }

void Wiggle::Reset() {
  direction = 0;
  // Enabling starts a swing at once from the -range end, not from the rest rotation.
  turning = true;
  t = 0;
}

void Wiggle::OnUpdate() {
  if (!active) return;
  if (partOfPlane) {
    const PlaneBehavioralModel* model = parentPlaneBehavioralModel.Get();
    const PlanePartBehavioralModel* part = parentPlanePartBehavioralModel.Get();
    if (!parentFlightModel || (model && model->IsPlaneBroken()) || (part && part->IsAlreadyIndependent())) {
      active = false;
      return;
    }
  }
  if (!turning) return;
  t += engine().time().deltaTime * speed;
  // With direction 0 the swing goes from entry 1 to entry 0. The clamp makes the last frame land
  // exactly on the end even when t has passed 1.
  transform().SetLocalRotation(
      glm::slerp(endRotation[1 - direction], endRotation[direction], std::clamp(t, 0.0f, 1.0f)));
  if (t > 1) {
    t = 0;
    turning = false;
    // Flipped before the pause, so the next swing starts from the end just reached.
    direction = 1 - direction;
    StartRoutine(WaitBeforeTurnCoroutine());
  }
}

engine::Routine Wiggle::WaitBeforeTurnCoroutine() {
  co_await engine::WaitForSeconds(waitBeforeTurn);
  turning = true;
}

void Wiggle::OnCollisionEnter(const engine::Collision&) { active = false; }
void Wiggle::Deactivate() { active = false; }

}  // namespace game
