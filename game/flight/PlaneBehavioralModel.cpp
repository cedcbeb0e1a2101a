#include "game/flight/PlaneBehavioralModel.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/TrailRenderer.h"
#include "game/ai/AICannonOperator.h"
#include "game/ai/AIPlane.h"
#include "game/app/FlashLimiter.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/PlayerPlane.h"
#include "game/progress/GameManager.h"

namespace game {

bool PlaneBreakRecord::PartImpactSoundAttempt(const engine::Entity& collidedObject, float now) {
  float* next = nullptr;
  if (collidedObject.tag == "Ground")
    next = &nextAllowedPartImpactGroundSoundTime;
  else if (collidedObject.tag == "CollisionObject" || collidedObject.tag == "Water")
    next = &nextAllowedPartImpactWaterSoundTime;
  if (!next || !(now > *next)) return false;
  *next = now + PlaneBehavioralModel::partImpactSoundMaxFrequency;
  return true;
}

float PlaneBehavioralModel::Now() const { return static_cast<float>(engine().time().time); }

void PlaneBehavioralModel::OnCreate() {
  // The children are not active yet while their root's creation hooks run.
  std::vector<PlanePartBehavioralModel*> parts;
  entity().GetComponentsInChildren(parts, true);
  planePartBehavioralModel.assign(parts.begin(), parts.end());
  planePartCount = static_cast<int>(planePartBehavioralModel.size());
  std::vector<engine::TrailRenderer*> found;
  entity().GetComponentsInChildren(found, true);
  trails.assign(found.begin(), found.end());
  for (engine::Collider* c : entity().GetComponents<engine::Collider>()) planeColliders.emplace_back(c);
  flightModel = entity().GetComponent<FlightModel>();
  planeSpecifics = entity().GetComponent<PlaneSpecifics>();
  if (const PlaneSpecifics* s = planeSpecifics.Get()) hitpoints = s->hitpoints;
  hitpointsLost = 0;
  PartImpactSoundsInit();
}

void PlaneBehavioralModel::OnStart() {
  aiPlane = entity().GetComponentInParent<AIPlane>();
  playerPlane = entity().GetComponentInParent<PlayerPlane>();
  InvulnerabilityBegin();
}

void PlaneBehavioralModel::OnUpdate() {
  // A volume destroyed while overlapping never says it left.
  if (inCollision && !lastPhysicalCollider) inCollision = false;
}

void PlaneBehavioralModel::OnTriggerEnter(engine::Collider& other) {
  // Broken is final: a second contact in the same step (another bullet, the
  // mast behind it) must neither hit nor crash the wreck again.
  if (record->planeBroken) return;
  const std::string& tag = other.entity().tag;
  if (tag == "CollisionPredict" || tag == "Item") return;
  inCollision = true;
  lastPhysicalCollider = &other;
  if (invulnerable) return;
  // A plane is not hurt by its own side's bullets.
  if (tag == (planeOperatedByPlayer ? "BulletPlayer" : "BulletAI")) return;
  if (tag == "BulletAI" || tag == "BulletPlayer")
    Hit(true);
  else
    Hit(tag == "Missile");  // anything else breaks the plane at once, whatever its hit points
}

void PlaneBehavioralModel::OnTriggerExit(engine::Collider& other) {
  const std::string& tag = other.entity().tag;
  if (tag == "CollisionPredict" || tag == "Item") return;
  inCollision = false;
}

void PlaneBehavioralModel::Hit(bool shotDown) {
  if (!shotDown) {
    Crash(false);
    return;
  }
  if (record->planeBroken) return;
  const PlaneSpecifics* specifics = planeSpecifics.Get();
  if (!specifics) return;
  --hitpoints;
  ++hitpointsLost;
  hitpointsLostDecimal = static_cast<int>(
      std::floor(10.0f / static_cast<float>(specifics->hitpoints) * static_cast<float>(hitpointsLost)));
  if (const AIPlane* slot = aiPlane.Get())
    if (GameManager* gm = slot->gameManager.Get()) gm->AIPlaneHit();
  // Smoking parts start at the hit that leaves half the initial hit points
  // (rounded down), on the player's plane too.
  const bool halfway = hitpoints == specifics->hitpoints / 2;
  for (i = 0; i < planePartCount; ++i) {
    PlanePartBehavioralModel* part = planePartBehavioralModel[static_cast<size_t>(i)].Get();
    if (!part) continue;
    if (part->detachWhenPlaneLostHitpoints != 0 && hitpointsLostDecimal >= part->detachWhenPlaneLostHitpoints &&
        !part->independent)
      DetachPlanePart(i, true, true);
    if (part->sourceOfSmoke && halfway) {
      if (FlightModel* fm = flightModel.Get()) fm->planeOperatedByAISmokes = true;
      part->ActivateSmokeSourceIfEnabled();
    }
  }
  if (hitpoints <= 0) Crash(true);
}

void PlaneBehavioralModel::Crash(bool shotDown) {
  if (record->planeBroken) return;
  record->planeBroken = true;
  record->planeShotDown = shotDown;
  FlightModel* fm = flightModel.Get();
  if (fm) {
    record->lastKnownPositionBeforeCrash = fm->GetPosition();
    record->lastKnownRotationBeforeCrash = fm->GetRotation();
    record->lastKnownTurnBeforeCrash = fm->GetCurrentTurn();
  }
  DetachTrails();
  if (fm) {
    // In this order: a command given after disabling is ignored. The wreck slides on, slowing.
    fm->FlightControlSpeedstop();
    fm->DisableFlightControl();
  }
  for (const auto& c : planeColliders)
    if (engine::Collider* collider = c.Get()) collider->SetEnabled(false);
  // Parts leave with their own look: an AI model goes now, and its blink with it.
  if (softBlink_) SetPlanePartsSeeThrough(false);
  for (i = 0; i < planePartCount; ++i) DetachPlanePart(i, shotDown, false);
  if (planeOperatedByPlayer) return;  // the player's wreck stays until the next life replaces it
  // The live puff is a pooled object parented to the plane: it goes home first,
  // or it would go down with the model.
  if (fm) fm->StopSmoke();
  AICannonOperator::EndSmokeBelow(entity());  // a gunner's muzzle puffs, too
  engine().Destroy(&entity());
}

void PlaneBehavioralModel::DetachPlanePart(int, bool shotDown, bool) {
  if (i < 0 || i >= planePartCount) return;
  PlanePartBehavioralModel* part = planePartBehavioralModel[static_cast<size_t>(i)].Get();
  if (!part) return;
  const FlightModel* fm = flightModel.Get();
  // The plane's velocity: it travels against its forward axis.
  v = fm ? fm->GetForwardVector() * -fm->GetCurrentMovementSpeedForward() : glm::vec3(0.0f);
  if (shotDown && planeOperatedByPlayer) {
    engine::Random& random = engine().random();
    v.x += static_cast<float>(random.Range(-35, 35));
    v.y += static_cast<float>(random.Range(-35, 35));
    v.z += static_cast<float>(random.Range(-35, 35));
  }
  part->PlanePartGainIndependence(v, false);
}

void PlaneBehavioralModel::DetachTrails() {
  // Left in the world, each fades out and then goes.
  for (const auto& t : trails)
    if (engine::TrailRenderer* trail = t.Get()) {
      trail->autodestruct = true;
      trail->transform().SetParent(nullptr, true);
    }
}

void PlaneBehavioralModel::ResetTrails() {
  for (const auto& t : trails)
    if (engine::TrailRenderer* trail = t.Get()) trail->Clear();
}

void PlaneBehavioralModel::ShowPlaneParts() {
  for (const auto& p : planePartBehavioralModel)
    if (PlanePartBehavioralModel* part = p.Get()) part->ActivatePartRenderer();
}

void PlaneBehavioralModel::HidePlaneParts() {
  for (const auto& p : planePartBehavioralModel)
    if (PlanePartBehavioralModel* part = p.Get()) part->DeactivatePartRenderer();
}

bool PlaneBehavioralModel::PartImpactSoundAttempt(const engine::Entity& collidedObject) {
  return record->PartImpactSoundAttempt(collidedObject, Now());
}

void PlaneBehavioralModel::PartImpactSoundsInit() {
  record->nextAllowedPartImpactGroundSoundTime = Now();
  record->nextAllowedPartImpactWaterSoundTime = Now();
}

void PlaneBehavioralModel::InvulnerabilityBegin() {
  invulnerable = true;
  invulnerabilityEndingAt = Now() + invulnerabilityTime;
  invulnerabilityFailsafeSwitchOffAt = Now() + invulnerabilityFailsafeTime;
  StopRoutine(blinkingRoutine_);  // one blinking at a time
  if (softBlink_) SetPlanePartsSeeThrough(false);
  softBlink_ = FlashLimiter::Stored();
  if (softBlink_) SetPlanePartsSeeThrough(true);
  blinkingRoutine_ = StartRoutine(InvulnerabilityBlinkingCoroutine());
}

void PlaneBehavioralModel::InvulnerabilityEnd() {
  invulnerable = false;
  MakeSomeSmoke();
}

engine::Routine PlaneBehavioralModel::InvulnerabilityBlinkingCoroutine() {
  // Blinks for its time, on while the plane still overlaps something, never
  // beyond the failsafe, and always ends shown.
  for (;;) {
    const float now = Now();
    if (!((now < invulnerabilityEndingAt || inCollision) && now < invulnerabilityFailsafeSwitchOffAt)) break;
    if (!softBlink_) {
      HidePlaneParts();
      co_await engine::WaitForSeconds(invulnerabilityBlinkFrequency);
      ShowPlaneParts();
      co_await engine::WaitForSeconds(invulnerabilityBlinkFrequency);
      continue;
    }
    // The same two halves, resumed in the same frames as the waits above
    // would be, fading out and back in frame by frame.
    for (const bool fadingOut : {true, false}) {
      const double from = engine().time().time;
      const double until = from + invulnerabilityBlinkFrequency;
      do {
        const float u = static_cast<float>((engine().time().time - from) / invulnerabilityBlinkFrequency);
        SetPlanePartsOpacity(FlashLimiter::SoftBlinkOpacity(u, fadingOut));
        co_await engine::NextFrame();
      } while (engine().time().time < until);
    }
  }
  if (softBlink_) SetPlanePartsSeeThrough(false);
  invulnerable = false;
  MakeSomeSmoke();
}

void PlaneBehavioralModel::SetPlanePartsSeeThrough(bool on) {
  for (const auto& p : planePartBehavioralModel)
    if (PlanePartBehavioralModel* part = p.Get()) {
      if (on)
        part->BeginSeeThrough();
      else
        part->EndSeeThrough();
    }
}

void PlaneBehavioralModel::SetPlanePartsOpacity(float opacity) {
  for (const auto& p : planePartBehavioralModel)
    if (PlanePartBehavioralModel* part = p.Get()) part->SetPartOpacity(opacity);
}

void PlaneBehavioralModel::MakeSomeSmoke() {
  // The player's plane smokes throughout its last life.
  if (!planeOperatedByPlayer) return;
  const PlayerPlane* pp = playerPlane.Get();
  const GameManager* gm = pp ? pp->gameManager.Get() : nullptr;
  if (!gm || !gm->HasLastLive()) return;
  for (i = 0; i < planePartCount; ++i) {
    PlanePartBehavioralModel* part = planePartBehavioralModel[static_cast<size_t>(i)].Get();
    if (!part || !part->HasSmokeSourceEnabled()) continue;
    if (FlightModel* fm = flightModel.Get()) fm->planeOperatedByPlayerSmokes = true;
    smoke = true;
    part->ActivateSmokeSourceIfEnabled();
    StartRoutine(EndOfSmoke());
  }
}

engine::Routine PlaneBehavioralModel::EndOfSmoke() {
  // Until an extra life is gained (a parachute picked up).
  while (smoke) {
    const PlayerPlane* pp = playerPlane.Get();
    const GameManager* gm = pp ? pp->gameManager.Get() : nullptr;
    if (gm && !gm->HasLastLive()) {
      for (const auto& p : planePartBehavioralModel) {
        PlanePartBehavioralModel* part = p.Get();
        if (!part || !part->HasSmokeSourceEnabled()) continue;
        if (FlightModel* fm = flightModel.Get()) fm->planeOperatedByPlayerSmokes = false;
        smoke = false;
        part->DeactivatePlaneSmokeSource();
      }
    }
    co_await engine::WaitForSeconds(1.0);
  }
}

namespace {

std::string CheckPlane(PlaneBehavioralModel& m) {
  const engine::Entity& root = m.entity();
  if (!root.GetComponent<FlightModel>()) return "needs a FlightModel on its own entity (the plane's root)";
  if (!root.GetComponent<PlaneSpecifics>()) return "needs a PlaneSpecifics on its own entity (the plane's root)";
  for (const engine::Collider* c : root.GetComponents<engine::Collider>())
    if (c->isTrigger) return "";
  return "needs a trigger volume on its own entity (the plane's root): nothing could touch the plane";
}

}  // namespace

void PlaneBehavioralModel::Register(engine::Registry& r) {
  r.Register<PlaneBehavioralModel>("PlaneBehavioralModel")
      .Operation("InvulnerabilityBegin", &PlaneBehavioralModel::InvulnerabilityBegin)
      .Operation("InvulnerabilityEnd", &PlaneBehavioralModel::InvulnerabilityEnd)
      .Validate(CheckPlane);
}

}  // namespace game
