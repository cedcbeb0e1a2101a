// An automatic gun that fires at the player's plane: on the ground, on a
// world object, or mounted on a plane template as a gunner. It decides at a
// fixed period whether the player is in range (and, in one mode, inside a
// cone in front of it), fires after a delay through the game manager's shared
// gun, and leaves a short puff at the muzzle. Once enough planes fell in the
// sixth level it may switch, once, to harder settings.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ai/FrameShots.h"
#include "game/ai/MuzzleSmoke.h"
#include "game/progress/DataTypes.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class FlightModel;
class GameManager;
class PlaneBehavioralModel;
class PlanePartBehavioralModel;
class PlaneSmokeSource;

class AICannonOperator : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;  // if unset, the one of the AIPlane above, at start
  bool playSound = false;
  bool slightlyLowerVolume = false;  // the firing sound at 0.5 instead of 1.0
  DataTypes::AICannonAutofireMode autofireMode = DataTypes::AICannonAutofireMode::PlayerDistance;
  float autoFireFrequency = 1;    // seconds between two firing decisions; > 0
  float autoFireMinDistance = 1;  // range: fires only while the player is closer; > 0
  float autoFireDelayed = 0;      // seconds from a decision to the shot; >= 0
  static constexpr float autoFireMinAngle = 45.0f;  // half-angle of the cone, degrees
  bool overrideConditionEnabled = false;
  int overrideWithShotDownsInSixthLevel = 10;  // >= 1
  float overrideMinDistance = 250;             // > 0
  float overrideFrequency = 2;                 // > 0
  bool valuesOverridden = false;
  bool active = true;  // false for good once the gun's plane broke up
  bool autofire = false;
  bool partOfPlane = false;
  engine::Handle<FlightModel> parentFlightModel;
  engine::Handle<PlaneBehavioralModel> parentPlaneBehavioralModel;
  engine::Handle<PlanePartBehavioralModel> parentPlanePartBehavioralModel;
  engine::Handle<PlaneSmokeSource> invokedPlaneSmokeSource;  // the latest muzzle puff
  float nextBulletTime = 0;  // scene time after which the next decision may come
  float playerPlaneOrientationAngle = 0;
  float playerPlaneDistance = 0;

  static constexpr float smokeLifetime = 0.15f;

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  // Hands back the muzzle puffs of every gun on `root` or below, before the
  // hierarchy is destroyed (a destroy takes children down first).
  static void EndSmokeBelow(engine::Entity& root);
  // Shots that left this frame (for the trace).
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
