// A missile site: like the ground gun it decides at a fixed period whether the
// player is in range and, after a delay, launches a homing missile at the
// player's plane through the game manager's shared launcher, with a short
// puff at the rail. No cone, no plane mount, and its game manager is its own.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ai/FrameShots.h"
#include "game/ai/MuzzleSmoke.h"

namespace engine {
class Registry;
}

namespace game {

class GameManager;
class PlaneSmokeSource;

class AIMissileLauncherOperator : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;  // required
  bool playSound = false;
  bool slightlyLowerVolume = false;
  float autoFireFrequency = 1;    // > 0
  float autoFireMinDistance = 1;  // > 0
  float autoFireDelayed = 0;      // >= 0
  bool overrideConditionEnabled = false;
  int overrideWithShotDownsInSixthLevel = 10;
  float overrideMinDistance = 250;
  float overrideFrequency = 2;
  bool valuesOverridden = false;
  bool active = true;
  bool autofire = false;
  engine::Handle<PlaneSmokeSource> invokedPlaneSmokeSource;
  float nextMissileTime = 0;
  float playerPlaneDistance = 0;

  static constexpr float smokeLifetime = 0.15f;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  int ShotsThisFrame() const;
  int LiveSmoke() const { return smoke_.Live(); }

  static void Register(engine::Registry& registry);

 private:
  void CheckOperatorSettingsOverride();
  void MakeSomeSmoke();
  void EndOfSmoke(unsigned ticket);
  engine::Routine FireCoroutine(float fireDelayed);
  engine::Routine SmokeLifetimeCoroutine(unsigned ticket);

  MuzzleSmoke smoke_;
  FrameShots shots_;
};

}  // namespace game
