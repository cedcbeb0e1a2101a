/*
 * Runs a missile site in two steps: a per-frame range check that decides, and a routine that
 * launches after the delay. Both look up the player through the game manager on their own, since
 * the player may be gone by the time of the launch. A successful launch is counted, heard if sound
 * is on, and followed by a puff that another routine ends by its ticket. Disabling the component
 * ends its puffs.
 */
#include "game/ai/AIMissileLauncherOperator.h"

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/ai/GroundWeaponChecks.h"
#include "game/pool/GameObjectPool.h"
#include "game/flight/MissileLauncher.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerLocator.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

void AIMissileLauncherOperator::OnEnable() {
  // Holds the first launch back by a full period, also after the site is disabled and enabled
  // again.
  nextMissileTime = static_cast<float>(engine().time().sceneTime) + autoFireFrequency;
}

void AIMissileLauncherOperator::OnDisable() { smoke_.EndAll(); }

void AIMissileLauncherOperator::OnUpdate() {
  if (!active || !Game::playerAlive) return;
  const GameManager* gm = gameManager.Get();
  const Player* player = gm ? gm->player.Get() : nullptr;
  const PlayerLocator* locator = player ? player->playerLocator.Get() : nullptr;
  // With the manager, the player or its locator missing, the frame is skipped before any state
  // changes, the settings switch included.
  if (!locator) return;

  // Comes before the distance test, which reads the range this call may replace.
  CheckOperatorSettingsOverride();
  // A straight-line distance in three dimensions, so the player's height counts towards the range
  // as well.
  playerPlaneDistance = glm::length(locator->GetPosition() - transform().position());
  autofire = playerPlaneDistance < autoFireMinDistance;
  const float now = static_cast<float>(engine().time().sceneTime);
  // Out of range the deadline simply passes, so a player arriving later triggers a decision at
  // once. With a frequency of 4, a decision at scene time 20.1 allows the next one after 24.1.
  if (autofire && now > nextMissileTime) {
    nextMissileTime = now + autoFireFrequency;
    StartRoutine(FireCoroutine(autoFireDelayed));
  }
}

// A one-time switch, made as soon as the kill count equals the threshold. The new frequency first
// counts in the decision after it, because nextMissileTime is not recalculated; the new range
// counts immediately.
void AIMissileLauncherOperator::CheckOperatorSettingsOverride() {
  if (!overrideConditionEnabled || valuesOverridden || Game::killsInLastLevel < overrideWithShotDownsInSixthLevel)
    return;
  valuesOverridden = true;
  autoFireFrequency = overrideFrequency;
  autoFireMinDistance = overrideMinDistance;
}

// Unlike the gun's routine this one needs the player's locator at launch time too, because the
// missile is given a target: if it is gone after the wait, the launch is dropped. Leaving the
// range during the wait does not cancel it.
engine::Routine AIMissileLauncherOperator::FireCoroutine(float fireDelayed) {
  co_await engine::WaitForSeconds(fireDelayed);
  GameManager* gm = gameManager.Get();
  MissileLauncher* launcher = gm ? gm->missileLauncher.Get() : nullptr;
  const Player* player = gm ? gm->player.Get() : nullptr;
  PlayerLocator* locator = player ? player->playerLocator.Get() : nullptr;
  if (!launcher || !locator ||
      !launcher->Fire(transform().position(), transform().rotation(), &entity(), &locator->entity()))
    co_return;
  // Fire has succeeded here, so gm is known to be set and the sound lookup can use it.
  shots_.Count(engine().time().frameCount);
  if (playSound)
    if (SoundManager* sound = gm->soundManager.Get())
      sound->Play(SoundManager::soundId::missileFire, slightlyLowerVolume ? 0.5f : 1.0f);
  MakeSomeSmoke();
}

int AIMissileLauncherOperator::ShotsThisFrame() const { return shots_.In(engine().time().frameCount); }

void AIMissileLauncherOperator::MakeSomeSmoke() {
  const GameManager* gm = gameManager.Get();
  // Without a manager the pool is passed as null; the ticket then tells whether a puff came out of
  // it.
  const unsigned ticket = smoke_.Make(gm ? gm->gameObjectPool.Get() : nullptr, transform(), invokedPlaneSmokeSource);
  if (ticket) StartRoutine(SmokeLifetimeCoroutine(ticket));
}

engine::Routine AIMissileLauncherOperator::SmokeLifetimeCoroutine(unsigned ticket) {
  // The wait is a fixed 0.15 seconds per puff, independent of the firing period.
  co_await engine::WaitForSeconds(smokeLifetime);
  EndOfSmoke(ticket);
}

void AIMissileLauncherOperator::EndOfSmoke(unsigned ticket) { smoke_.End(ticket); }

void AIMissileLauncherOperator::Register(engine::Registry& r) {
  r.Register<AIMissileLauncherOperator>("AIMissileLauncherOperator")
      .Field("gameManager", &AIMissileLauncherOperator::gameManager)
      .Field("playSound", &AIMissileLauncherOperator::playSound)
      .Field("slightlyLowerVolume", &AIMissileLauncherOperator::slightlyLowerVolume)
      .Field("autoFireFrequency", &AIMissileLauncherOperator::autoFireFrequency)
      .Field("autoFireMinDistance", &AIMissileLauncherOperator::autoFireMinDistance)
      .Field("autoFireDelayed", &AIMissileLauncherOperator::autoFireDelayed)
      .Field("overrideConditionEnabled", &AIMissileLauncherOperator::overrideConditionEnabled)
      .Field("overrideWithShotDownsInSixthLevel", &AIMissileLauncherOperator::overrideWithShotDownsInSixthLevel)
      .Field("overrideMinDistance", &AIMissileLauncherOperator::overrideMinDistance)
      .Field("overrideFrequency", &AIMissileLauncherOperator::overrideFrequency)
      .Validate([](AIMissileLauncherOperator& c) -> std::string {
        // These limits depend on the component's own values alone, so they can be checked before
        // it is placed in a scene.
        return GroundWeaponSettingsError(c.autoFireFrequency, c.autoFireMinDistance, c.autoFireDelayed,
                                         c.overrideFrequency, c.overrideMinDistance,
                                         c.overrideWithShotDownsInSixthLevel);
      })
      // Checked where it is placed: a tile's site names the placing scene's manager.
      .ValidateInScene([](AIMissileLauncherOperator& c, const engine::Layers&) -> std::string {
        // Without a manager OnUpdate would return early in every frame and the site would stay
        // silent, so the scene is rejected instead.
        return c.gameManager ? "" : "gameManager must be set (a missile site does not look one up)";
      });
}

}  // namespace game
