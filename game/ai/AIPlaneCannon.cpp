/*
 * Decides each frame whether an AI plane slot shoots, and puts the shot into play. Init copies the
 * firing period and attack mode from the current model's specifics, so the slot must hold the new
 * model's handles before Init runs. OnUpdate then tests the distance and angle to the player that
 * the slot keeps. The first time in the cone starts a delay routine, and once that has ended
 * OnUpdate calls Fire at the model's period.
 */
#include "game/ai/AIPlaneCannon.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/ai/AIPlane.h"
#include "game/flight/Cannon.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/pool/Bullet.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

void AIPlaneCannon::OnCreate() { aiPlane = entity().GetComponent<AIPlane>(); }

// Without a slot or specifics the gun stays disabled, so the period of 0 set here cannot lead to a
// shot every frame.
void AIPlaneCannon::Init() {
  const AIPlane* slot = aiPlane.Get();
  const PlaneSpecifics* s = slot ? slot->planeSpecifics.Get() : nullptr;
  bulletFrequency = s ? s->opponentBulletFrequency : 0;
  cannonAttackEnabled = s && s->opponentAttackMode == PlaneSpecifics::OpponentAttackMode::cannon;
}

void AIPlaneCannon::OnUpdate() {
  const AIPlane* slot = aiPlane.Get();
  if (!cannonAttackEnabled || !Game::playerAlive || !slot || !slot->isPresent || !slot->flightModel) return;
  const float distance = slot->playerPlaneDistance;
  // Both bounds are exclusive: with 50 and 400, a player at exactly 50 or 400 draws no fire.
  // Written as a negated test so that a NaN distance also holds fire.
  if (!(autoFireMinDistance < distance && distance < autoFireMaxDistance)) {
    autofire = false;
    return;
  }
  autofire = slot->playerPlaneOrientationAngle < autoFireMaxAngle;
  if (!autofire) return;
  if (autoFireInitialDelayCompleted) {
    const float now = static_cast<float>(engine().time().sceneTime);
    // With a period of 0.5 and a last shot at 10.0, the next one goes out in the first frame after
    // 10.5.
    if (now > lastBulletTime + bulletFrequency) {
      lastBulletTime = now;
      Fire();
    }
    return;
  }
  // The delay starts at the first time in the cone and runs on even if the player leaves it.
  if (!autoFireInitialDelayRunning) {
    autoFireInitialDelayRunning = true;
    StartRoutine(AutoFireInitialDelayCoroutine());
  }
  autofire = false;
}

engine::Routine AIPlaneCannon::AutoFireInitialDelayCoroutine() {
  co_await engine::WaitForSeconds(autoFireInitialDelay);
  autoFireInitialDelayRunning = false;
  autoFireInitialDelayCompleted = true;
}

void AIPlaneCannon::Fire() {
  const AIPlane* slot = aiPlane.Get();
  const FlightModel* fm = slot ? slot->flightModel.Get() : nullptr;
  Cannon* gun = cannon.Get();
  if (!fm || !gun) return;
  vec = fm->GetPosition();
  q = fm->GetRotation();
  extraSpeed = 0;
  const PlaneSpecifics* s = slot->planeSpecifics.Get();
  // A shot the gun refuses is neither counted nor heard. OnUpdate has already stamped
  // lastBulletTime by then, so the next try still waits a full period.
  if (!gun->Fire(vec, q, extraSpeed, s ? s->cannonForwardPlacement : 0, Bullet::BulletOwner::AI)) return;
  ++shotsFired_;
  const GameManager* gm = gameManager.Get();
  if (SoundManager* sound = gm ? gm->soundManager.Get() : nullptr) sound->Play(SoundManager::soundId::bulletFireOpponent, 1);
}

namespace {

std::string CheckCone(float angle) {
  if (angle > 0 && angle <= 180) return "";
  return "autoFireMaxAngle must be in (0, 180] degrees, is " + std::to_string(angle);
}

}  // namespace

void AIPlaneCannon::Register(engine::Registry& r) {
  r.Register<AIPlaneCannon>("AIPlaneCannon")
      .Field("gameManager", &AIPlaneCannon::gameManager)
      .Field("cannon", &AIPlaneCannon::cannon)
      .Field("autoFireMaxAngle", &AIPlaneCannon::autoFireMaxAngle)
      .Field("autoFireMinDistance", &AIPlaneCannon::autoFireMinDistance)
      .Field("autoFireMaxDistance", &AIPlaneCannon::autoFireMaxDistance)
      .Field("autoFireInitialDelay", &AIPlaneCannon::autoFireInitialDelay)
      .Validate([](AIPlaneCannon& c) -> std::string {
        if (std::string problem = CheckCone(c.autoFireMaxAngle); !problem.empty()) return problem;
        // The comparisons are negated so that NaN fails them too. An infinite minimum fails
        // against the maximum, so just the maximum needs the finite test.
        if (!(c.autoFireMinDistance >= 0) || !(c.autoFireMinDistance < c.autoFireMaxDistance) ||
            !std::isfinite(c.autoFireMaxDistance))
          return "autoFireMinDistance and autoFireMaxDistance must hold 0 <= min < max, are " +
                 std::to_string(c.autoFireMinDistance) + " and " + std::to_string(c.autoFireMaxDistance);
        if (!(c.autoFireInitialDelay >= 0) || !std::isfinite(c.autoFireInitialDelay))
          return "autoFireInitialDelay must be 0 or more seconds, is " + std::to_string(c.autoFireInitialDelay);
        return "";
      });
}

}  // namespace game
