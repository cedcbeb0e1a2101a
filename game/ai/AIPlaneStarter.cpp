/*
 * Keeps one AI plane slot filled with a circling plane. Create instantiates the template below the
 * slot and fills in the slot's handles; OnUpdate then steers the model each frame until the break
 * record reports a break, when it frees the slot and starts a routine that calls Create again. The
 * slot's isPresent flag ties these steps together, since Create does nothing while it is set and a
 * break is handled only while it is set.
 */
#include "game/ai/AIPlaneStarter.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "game/ai/AIPlane.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {
// Null when the slot has no game manager or that manager has no sound manager; the callers then
// carry on without sound.
SoundManager* SoundOf(const AIPlane& slot) {
  const GameManager* gm = slot.gameManager.Get();
  return gm ? gm->soundManager.Get() : nullptr;
}
}  // namespace

void AIPlaneStarter::OnStart() { Create(); }

void AIPlaneStarter::Create() {
  AIPlane* slot = entity().GetComponent<AIPlane>();
  if (!slot || !planePrefab || slot->isPresent) return;
  engine::Entity* model =
      engine().Instantiate(*planePrefab.get(), transform().position(), glm::quat(1, 0, 0, 0), &entity());
  model->tag = "AIPlane";
  FlightModel* fm = model->GetComponent<FlightModel>();
  // One of the four headings, as the AI's own planes start.
  if (fm) fm->AdjustTurnManually(90.0f * static_cast<float>(engine().random().Range(0, 4)));
  flightModel_ = fm;
  PlaneBehavioralModel* behaviour = model->GetComponent<PlaneBehavioralModel>();
  slot->planeBehavioralModel = behaviour;
  // The slot holds the record beside the model's handles because OnUpdate asks it about the break
  // when the model has already destroyed itself.
  slot->planeBreakRecord = behaviour ? behaviour->record : nullptr;
  slot->flightModel = fm;
  slot->planeSpecifics = model->GetComponent<PlaneSpecifics>();
  slot->isPresent = true;
  slot->isPresentSince = static_cast<float>(engine().time().sceneTime);
  SoundManager* sound = SoundOf(*slot);
  if (sound && slot->planeSpecifics) {
    sound->SetAIPlaneEngineSoundClip(*slot, slot->planeSpecifics->engineSound);
    sound->PlayAIPlaneEngineSound(*slot);
  }
}

void AIPlaneStarter::OnUpdate() {
  AIPlane* slot = entity().GetComponent<AIPlane>();
  // Clearing isPresent in this branch makes one break start one timeout routine, even if the
  // record goes on reading as broken in later frames.
  if (slot && slot->isPresent && slot->planeBreakRecord && slot->planeBreakRecord->IsPlaneBroken()) {
    // The model has destroyed itself; its parts fall on.
    slot->isPresent = false;
    if (SoundManager* sound = SoundOf(*slot)) sound->PauseAIPlaneEngineSoundWithFade(*slot);
    StartRoutine(CreateAfterTimeoutCoroutine());
    return;
  }
  FlightModel* fm = flightModel_.Get();
  // Between a break and the next drone there may be no model to steer.
  if (!fm) return;
  if (circleRight)
    fm->FlightControlTurnRight(false);
  else
    fm->FlightControlTurnLeft(false);
}

engine::Routine AIPlaneStarter::CreateAfterTimeoutCoroutine() {
  co_await engine::WaitForSeconds(recreateTimeout);
  // Create tests the slot again after the wait, so a slot filled in the meantime keeps its plane.
  Create();
}

void AIPlaneStarter::Register(engine::Registry& r) {
  r.Register<AIPlaneStarter>("AIPlaneStarter")
      .Field("planePrefab", &AIPlaneStarter::planePrefab)
      .Field("circleRight", &AIPlaneStarter::circleRight)
      .Field("recreateTimeout", &AIPlaneStarter::recreateTimeout)
      .Validate([](AIPlaneStarter& s) -> std::string {
        if (!s.planePrefab) return "planePrefab must name a plane template";
        // A timeout of 0 passes; the negated test refuses NaN along with negative values.
        if (!(s.recreateTimeout >= 0)) return "recreateTimeout must be 0 or more, is " + std::to_string(s.recreateTimeout);
        return "";
      });
}

}  // namespace game
