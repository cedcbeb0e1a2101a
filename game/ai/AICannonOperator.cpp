/*
 * Runs an automatic gun as a per-frame check that starts timed routines. OnUpdate drops out when
 * the player is dead or the gun's plane is lost, measures distance and angle to the player, and
 * starts a firing routine when the period has run out. That routine waits, fires through the game
 * manager's cannon, and on success counts the shot, plays the sound and makes a puff, which a
 * second routine ends. Handles are read again after the wait, because the scene can change
 * meanwhile.
 */
#include "game/ai/AICannonOperator.h"

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/ai/AIPlane.h"
#include "game/ai/GroundWeaponChecks.h"
#include "game/pool/GameObjectPool.h"
#include "game/flight/Cannon.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerLocator.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

// Looks up the plane parts above the gun once. partOfPlane keeps the result, so that a flight
// model handle which is empty later means a lost plane, while a ground gun, which never had one,
// goes on firing.
void AICannonOperator::OnCreate() {
  const engine::Entity& e = entity();
  parentFlightModel = e.GetComponentInParent<FlightModel>();
  parentPlaneBehavioralModel = e.GetComponentInParent<PlaneBehavioralModel>();
  parentPlanePartBehavioralModel = e.GetComponentInParent<PlanePartBehavioralModel>();
  partOfPlane = static_cast<bool>(parentFlightModel);
}

void AICannonOperator::OnStart() {
  // A manager set in the scene data wins over the plane's.
  if (gameManager) return;
  if (const AIPlane* plane = entity().GetComponentInParent<AIPlane>()) gameManager = plane->gameManager;
}

void AICannonOperator::OnEnable() {
  // The first decision comes a full period after enabling: enabled at scene time 10 with a
  // frequency of 2, the gun can decide only after 12. Enabling it again restarts the period.
  nextBulletTime = static_cast<float>(engine().time().sceneTime) + autoFireFrequency;
}

void AICannonOperator::OnDisable() { smoke_.EndAll(); }

void AICannonOperator::OnUpdate() {
  if (!active || !Game::playerAlive) return;
  if (partOfPlane) {
    // A gun below a flight model without a part of its own counts as attached.
    const PlaneBehavioralModel* plane = parentPlaneBehavioralModel.Get();
    const PlanePartBehavioralModel* part = parentPlanePartBehavioralModel.Get();
    // The gun is lost when the flight model is gone, the plane is broken, or the part carrying it
    // has come off. Nothing here sets active back to true.
    if (!parentFlightModel || (plane && plane->IsPlaneBroken()) || (part && part->IsAlreadyIndependent())) {
      active = false;
      return;
    }
  }
  // Without a game manager (no AIPlane above either) there is nobody to fire through.
  const GameManager* gm = gameManager.Get();
  const Player* player = gm ? gm->player.Get() : nullptr;
  const PlayerLocator* locator = player ? player->playerLocator.Get() : nullptr;
  if (!locator) return;

  // Runs before the range test, so that a switched range already counts in this frame.
  CheckOperatorSettingsOverride();
  const glm::vec3 position = transform().position();
  const glm::vec3 toPlayer = locator->GetPosition() - position;
  playerPlaneDistance = glm::length(toPlayer);
  bool fire = playerPlaneDistance < autoFireMinDistance;
  // The angle is worked out only in range and in the cone mode; otherwise
  // playerPlaneOrientationAngle keeps its earlier value.
  if (fire && autofireMode == DataTypes::AICannonAutofireMode::PlayerDistanceAndAngle) {
    // Its bullets travel against its forward axis.
    playerPlaneOrientationAngle = engine::Transform::Angle(-transform().forward(), toPlayer);
    // The comparison is strict: the gun fires at 44 degrees off its line of fire but not at 45.
    fire = playerPlaneOrientationAngle < autoFireMinAngle;
  }
  autofire = fire;
  const float now = static_cast<float>(engine().time().sceneTime);
  // The deadline is not moved while the player is out of range, so a player who enters after it
  // has passed is fired at in that frame. The next period counts from now and not from the old
  // deadline: a decision at 5.02 with a frequency of 1 allows the next after 6.02.
  if (autofire && now > nextBulletTime) {
    nextBulletTime = now + autoFireFrequency;
    // A delay longer than the period leaves several of these routines waiting at once, each with
    // its own shot.
    StartRoutine(FireCoroutine(autoFireDelayed));
  }
}

// Switches at the threshold itself: with 10 set, 9 kills change nothing and 10 do.
// valuesOverridden makes it happen once. nextBulletTime is left alone, so the period already
// running ends on the old frequency.
void AICannonOperator::CheckOperatorSettingsOverride() {
  if (!overrideConditionEnabled || valuesOverridden || Game::killsInLastLevel < overrideWithShotDownsInSixthLevel)
    return;
  valuesOverridden = true;
  autoFireFrequency = overrideFrequency;
  autoFireMinDistance = overrideMinDistance;
}

engine::Routine AICannonOperator::FireCoroutine(float fireDelayed) {
  co_await engine::WaitForSeconds(fireDelayed);
  // The shot goes off even if the player died or left the range meanwhile.
  GameManager* gm = gameManager.Get();
  // Finding a cannon proves gm is not null, which the sound lookup below relies on. The muzzle
  // position and rotation are those at the moment of the shot, not of the decision.
  Cannon* cannon = gm ? gm->cannon.Get() : nullptr;
  if (!cannon || !cannon->Fire(transform().position(), transform().rotation(), 0, 0, Bullet::BulletOwner::AI))
    co_return;
  // Reached only when Fire reported success; a refused shot is not counted and makes no sound or
  // puff.
  shots_.Count(engine().time().frameCount);
  if (playSound)
    if (SoundManager* sound = gm->soundManager.Get())
      sound->Play(SoundManager::soundId::bulletFireTank, slightlyLowerVolume ? 0.5f : 1.0f);
  MakeSomeSmoke();
}

int AICannonOperator::ShotsThisFrame() const { return shots_.In(engine().time().frameCount); }

void AICannonOperator::MakeSomeSmoke() {
  const GameManager* gm = gameManager.Get();
  const unsigned ticket = smoke_.Make(gm ? gm->gameObjectPool.Get() : nullptr, transform(), invokedPlaneSmokeSource);
  // A ticket of 0 means no puff was made, so there is nothing to end.
  if (ticket) StartRoutine(SmokeLifetimeCoroutine(ticket));
}

// The ticket ties this routine to its own puff, as a later shot may have replaced
// invokedPlaneSmokeSource by the time the wait ends.
engine::Routine AICannonOperator::SmokeLifetimeCoroutine(unsigned ticket) {
  co_await engine::WaitForSeconds(smokeLifetime);
  EndOfSmoke(ticket);
}

void AICannonOperator::EndOfSmoke(unsigned ticket) { smoke_.End(ticket); }

void AICannonOperator::EndSmokeBelow(engine::Entity& root) {
  std::vector<AICannonOperator*> guns;
  root.GetComponentsInChildren(guns, true);
  // Works on the puffs directly and leaves the guns enabled.
  for (AICannonOperator* gun : guns) gun->smoke_.EndAll();
}

void AICannonOperator::Register(engine::Registry& r) {
  r.Register<AICannonOperator>("AICannonOperator")
      .Field("gameManager", &AICannonOperator::gameManager)
      .Field("playSound", &AICannonOperator::playSound)
      .Field("slightlyLowerVolume", &AICannonOperator::slightlyLowerVolume)
      .Field("autofireMode", &AICannonOperator::autofireMode)
      .Field("autoFireFrequency", &AICannonOperator::autoFireFrequency)
      .Field("autoFireMinDistance", &AICannonOperator::autoFireMinDistance)
      .Field("autoFireDelayed", &AICannonOperator::autoFireDelayed)
      .Field("overrideConditionEnabled", &AICannonOperator::overrideConditionEnabled)
      .Field("overrideWithShotDownsInSixthLevel", &AICannonOperator::overrideWithShotDownsInSixthLevel)
      .Field("overrideMinDistance", &AICannonOperator::overrideMinDistance)
      .Field("overrideFrequency", &AICannonOperator::overrideFrequency)
      .Validate([](AICannonOperator& c) -> std::string {
        // The missile site uses the same check, so a changed rule there applies to both weapons.
        return GroundWeaponSettingsError(c.autoFireFrequency, c.autoFireMinDistance, c.autoFireDelayed,
                                         c.overrideFrequency, c.overrideMinDistance,
                                         c.overrideWithShotDownsInSixthLevel);
      });
}

}  // namespace game
