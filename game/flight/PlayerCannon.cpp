/*
 * Looks for a target on one timer and fires on another while the last check found one. OnUpdate
 * keeps the result of the check in autofire, and Fire reads the plane's pose and specifics afresh
 * through the player input. The firing period is the exception: Init copies it, so Init has to run
 * again after a plane change, once the input has picked up the new plane.
 */
#include "game/flight/PlayerCannon.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneManager.h"
#include "game/flight/Cannon.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/PlayerInput.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

// Without an input or specifics the previous bulletFrequency stays in force.
void PlayerCannon::Init() {
  const GameManager* gm = gameManager.Get();
  const PlayerInput* input = gm ? gm->playerInput.Get() : nullptr;
  if (const PlaneSpecifics* s = input ? input->planeSpecifics.Get() : nullptr) bulletFrequency = s->playerBulletFrequency;
}

void PlayerCannon::SetBulletFrequency(float f) { bulletFrequency = f; }

void PlayerCannon::OnCreate() {
  // The trace callback goes through a handle and tests it, instead of holding a raw pointer to
  // this component.
  engine::Handle<PlayerCannon> self(this);
  engine().AddTraceSection("weapons", [self](void* json) {
    if (const PlayerCannon* c = self.Get()) c->WriteTrace(json);
  }, this);
}

void PlayerCannon::OnUpdate() {
  if (!Game::playerAlive) return;
  const GameManager* gm = gameManager.Get();
  const PlayerInput* input = gm ? gm->playerInput.Get() : nullptr;
  const FlightModel* player = input ? input->flightModel.Get() : nullptr;
  if (!player) return;
  const engine::Time& time = engine().time();

  // The check runs on game time; between checks autofire keeps its value, so
  // the gun may fire on for up to one interval after its target has gone.
  if (time.time > aiPlanesRelationCalculationTimestamp + aiPlanesRelationRefreshRate) {
    // Cleared before the search, so a check that finds no plane, or has no manager, stops the
    // fire.
    autofire = false;
    target_.Reset();
    if (const AIPlaneManager* manager = gm->aiPlaneManager.Get()) {
      const glm::vec3 position = player->GetPosition();
      // The plane's forward axis points to its tail, so the direction of travel is its negative.
      const glm::vec3 travel = -player->GetForwardVector();
      // The search stops at the first plane in list order that qualifies, which need not be the
      // nearest. Stale handles and absent planes are skipped.
      for (i = 0; i < static_cast<int>(manager->aiPlanes.size()); ++i) {
        AIPlane* a = manager->aiPlanes[static_cast<size_t>(i)].Get();
        if (!a || !a->IsPresent()) continue;
        const FlightModel* fm = a->flightModel.Get();
        if (!fm || a->IsPresentFor() < aiPlaneProtectionAfterBirthPeriod) continue;
        const glm::vec3 to = fm->GetPosition() - position;
        aiPlaneDistance = glm::length(to);
        aiPlaneOrientationAngle = engine::Transform::Angle(travel, to);
        // Both limits must hold: with limits of 100 units and 10 degrees, a plane 80 units away at
        // 12 degrees is passed over, one at 8 degrees is taken.
        if (aiPlaneDistance < autoFireMaxDistance && aiPlaneOrientationAngle < autoFireMaxAngle) {
          autofire = true;
          target_ = a;
          break;
        }
      }
    }
    // Stamped with the current time, not advanced by the interval: after a check at 10.00 the next
    // comes in the first frame past 10.15, and a long frame causes one check, not several.
    aiPlanesRelationCalculationTimestamp = static_cast<float>(time.time);
  }

  // The firing period runs on scene time.
  if (autofire && time.sceneTime > lastBulletTime + bulletFrequency) {
    // Stamped before the call, so a shot that Fire gives up on still uses up the period.
    lastBulletTime = static_cast<float>(time.sceneTime);
    Fire();
  }
}

void PlayerCannon::Fire() {
  GameManager* gm = gameManager.Get();
  const PlayerInput* input = gm ? gm->playerInput.Get() : nullptr;
  const FlightModel* fm = input ? input->flightModel.Get() : nullptr;
  const PlaneSpecifics* specifics = input ? input->planeSpecifics.Get() : nullptr;
  Cannon* gun = cannon.Get();
  // A non-null fm also proves gm non-null, which the sound lookup below relies on.
  if (!fm || !specifics || !gun) return;

  const glm::vec3 position = fm->GetPosition();
  vec = position;
  if (specifics->doubleCannon) {
    // One gun either side of the plane's axis.
    vec2 = position + fm->GetRightVector() * specifics->doubleCannonSpacing;
    vec = position + fm->GetLeftVector() * specifics->doubleCannonSpacing;
  }
  rotVec = engine::Transform::EulerFromQuat(fm->GetRotation());
  // One random turn about the vertical axis is drawn per shot and shared by both guns, so a pair
  // of bullets flies parallel.
  rotVec.y += engine().random().Range(-autoFireCannonSpread, autoFireCannonSpread);
  q = engine::Transform::QuatFromEuler(rotVec);
  // The plane's own speed is added, so its bullets always outrun it.
  extraSpeed = fm->GetCurrentMovementSpeedForward() + specifics->bulletSpeedAddend;

  // A refused first shot ends here: no statistics, no sound and no second gun.
  if (!gun->Fire(vec, q, extraSpeed, specifics->cannonForwardPlacement, Bullet::BulletOwner::Player)) return;
  Game::StatsAddShotFired();
  ++shotsFired_;
  if (SoundManager* sound = gm->soundManager.Get()) sound->Play(SoundManager::soundId::bulletFire, 1);
  // The second gun counts no shot of its own and makes no sound of its own.
  if (specifics->doubleCannon)
    gun->Fire(vec2, q, extraSpeed, specifics->cannonForwardPlacement, Bullet::BulletOwner::Player);
}

void PlayerCannon::WriteTrace(void* out) const {
  nlohmann::json& j = *static_cast<nlohmann::json*>(out);
  j["firing"] = autofire;
  j["shotsFired"] = shotsFired_;
  const AIPlane* a = target_.Get();
  const FlightModel* fm = a ? a->flightModel.Get() : nullptr;
  // If the target goes away between checks, firing can still be true while target is null.
  j["target"] = autofire && fm ? nlohmann::json(fm->entity().name) : nlohmann::json(nullptr);
}

void PlayerCannon::Register(engine::Registry& r) {
  r.Register<PlayerCannon>("PlayerCannon")
      .Field("gameManager", &PlayerCannon::gameManager)
      .Field("cannon", &PlayerCannon::cannon)
      .Field("autoFireMaxAngle", &PlayerCannon::autoFireMaxAngle)
      .Field("autoFireMaxDistance", &PlayerCannon::autoFireMaxDistance)
      .Field("autoFireCannonSpread", &PlayerCannon::autoFireCannonSpread)
      .Validate([](PlayerCannon& c) -> std::string {
        // The negated comparison also rejects NaN, which a plain test for <= 0 would let through.
        if (!(c.autoFireMaxDistance > 0))
          return "autoFireMaxDistance must be greater than 0, is " + std::to_string(c.autoFireMaxDistance);
        if (!(c.autoFireMaxAngle > 0 && c.autoFireMaxAngle <= 180))
          return "autoFireMaxAngle must be in (0, 180] degrees, is " + std::to_string(c.autoFireMaxAngle);
        return "";
      });
}

}  // namespace game
