/*
 * Turns the entity each frame by a rate vector times the frame delta. OnCreate takes the rate from
 * the speed fields and looks for a flight model above the entity; if one was found, OnUpdate
 * recomputes the rate from the model's boost and slowdown. Collisions and a broken or vanished
 * plane all end in Deactivate, after which the spin stays off until active is set again, as
 * Activate does.
 */
#include "game/behaviours/Rotate.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"

namespace game {

void Rotate::Register(engine::Registry& r) {
  r.Register<Rotate>("Rotate")
      .Field("speedX", &Rotate::speedX)
      .Field("speedY", &Rotate::speedY)
      .Field("speedZ", &Rotate::speedZ)
      .Field("rotoFake", &Rotate::rotoFake)
      .Operation("Deactivate", &Rotate::Deactivate)
      .Operation("ActivateRotoFake", &Rotate::ActivateRotoFake)
      .Operation("DeactivateRotoFake", &Rotate::DeactivateRotoFake)
      .Operation("SetUpdateToUnscaledTime", &Rotate::SetUpdateToUnscaledTime)
      .Operation("SetDefaultRotationToCurrent", &Rotate::SetDefaultRotationToCurrent)
      .Operation("SetRotationToDefault", &Rotate::SetRotationToDefault)
      .Operation("SetLocalRotationVectorFromInspectorValues", &Rotate::SetLocalRotationVectorFromInspectorValues);
}

void Rotate::OnCreate() {
  localRotationVector = glm::vec3(speedX, speedY, speedZ);
  parentFlightModel = entity().GetComponentInParent<FlightModel>();
  parentPlaneBehavioralModel = entity().GetComponentInParent<PlaneBehavioralModel>();
  // Remembered separately because the handle can become empty later: this tells a plane that has
  // gone from an entity that never had one.
  partOfPlane = static_cast<bool>(parentFlightModel);
  SetDefaultRotationToCurrent();
}

void Rotate::OnUpdate() {
  if (!active) return;
  if (partOfPlane) {
    FlightModel* fm = parentFlightModel.Get();
    const PlaneBehavioralModel* model = parentPlaneBehavioralModel.Get();
    if (!fm || (model && model->IsPlaneBroken())) {
      Deactivate();
      return;
    }
    // Scaled afresh from the speed fields, so the factors do not build up from frame to frame:
    // speedZ 100 with boost 2 and slowdown 0.5 gives 100 again.
    localRotationVector =
        glm::vec3(speedX, speedY, speedZ) * fm->FlightControlBoostGetValue() * fm->FlightControlSlowdownGetValue();
  }
  const engine::Time& time = engine().time();
  transform().Rotate(localRotationVector * (inUnscaledTime ? time.unscaledDeltaTime : time.deltaTime));
}

void Rotate::OnCollisionEnter(const engine::Collision&) { Deactivate(); }

void Rotate::Activate(bool activateWithRotoFake) {
  active = true;
  if (activateWithRotoFake) ActivateRotoFake();
}

void Rotate::Deactivate() {
  active = false;
  // The fake spin sprite must go with the real spin, or it would still show a turning part.
  DeactivateRotoFake();
}

void Rotate::ActivateRotoFake() {
  if (engine::SpriteRenderer* s = rotoFake.Get()) s->SetEnabled(true);
}

void Rotate::DeactivateRotoFake() {
  if (engine::SpriteRenderer* s = rotoFake.Get()) s->SetEnabled(false);
}

void Rotate::SetUpdateToUnscaledTime() { inUnscaledTime = true; }
glm::quat Rotate::GetCurrentRotation() const { return transform().rotation(); }
void Rotate::SetCurrentRotation(const glm::quat& q) { transform().SetRotation(q); }
void Rotate::SetDefaultRotationToCurrent() { defaultRotation = transform().rotation(); }
void Rotate::SetRotationToDefault() { transform().SetRotation(defaultRotation); }
// Off a plane, edits to the speed fields take effect only through this call; on a plane the next
// active update overwrites the vector anyway.
void Rotate::SetLocalRotationVectorFromInspectorValues() { localRotationVector = glm::vec3(speedX, speedY, speedZ); }

}  // namespace game
