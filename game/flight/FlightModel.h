// Moves every plane, the player's and the AI's: each frame it turns latched
// commands (turn, quick turn, boost, slowdown, speed stop) into the heading,
// the bank and the forward motion at the flight level. Arcade, not physics.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class GameManager;
class GameObjectPool;
class PlaneSmokeSource;
class AIPlane;
class PlayerPlane;

class FlightModel : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;  // reaches the object pool; from the owning plane when empty
  float forwardSpeed = 0;     // world units per second
  float turnSpeed = 0;        // heading degrees per second per degree of bank
  float tiltSpeed = 0;        // bank degrees per second while turning
  float tiltReturnSpeed = 0;  // bank degrees per second back to level
  static constexpr float tiltReturnDelay = 0.15f;
  float tiltReturnBeginTime = 0;  // game time from which the bank may return
  float tiltMax = 0;              // degrees either side; > 0, checked when the template loads
  bool spinOnBoost = true;
  bool decreasedLeveling = false;
  static constexpr float decreasedLevelingMultiplier = 0.5f;
  static constexpr float TDM = 100;  // rates are per hundredth of a second
  bool flightControlEnabled = true;  // one-way: cleared by DisableFlightControl
  float turn = 0;                    // heading, degrees, unwrapped
  float tilt = 0;                    // commanded bank, within +-tiltMax after each update
  float tiltRatio = 0;               // last factor on tiltSpeed, for inspection
  float totalTilt = 0;               // bank shown: tilt + levelling + floating + boost spin
  bool quickTurn = false;
  static constexpr float quickTurnMultiplier = 1.75f;
  float quickTurnMultiplierCurrent = 0;  // >= 1 after the first update
  float quickTurnRelease = 0.25f;        // per second, no TDM
  float tiltFloating = 0;
  float tiltFloatingDegree = 0;  // phase, 0..360
  static constexpr float tiltFloatingSpeed = 2.0f;
  static constexpr float tiltFloatingRange = 10.0f;
  float tiltFloatingRangeCurrent = 0;
  static constexpr float tiltFloatingRangeAttack = 0.01f;
  static constexpr float tiltFloatingRangeRelease = 0.2f;
  bool levelling = false;
  int levellingDirection = 0;  // side of the last commanded turn: 0 none, 1 left, 2 right
  float tiltLevelling = 0;
  float tiltLevellingDegree = 0;
  static constexpr float tiltLevellingSpeed = 8.0f;
  float tiltLevellingRange = 10;  // halved before the first frame when decreasedLeveling
  float tiltLevellingRangeCurrent = 0;
  static constexpr float tiltLevellingRangeRelease = 0.1f;
  bool turnLeft = false;
  bool turnRight = false;
  bool boost = false;
  float boostCurrent = 1;  // 1..boostMultiplier
  static constexpr float boostMultiplier = 2.0f;
  static constexpr float boostAttack = 0.01f;
  static constexpr float boostRelease = 0.01f;
  float boostLength = 0;  // seconds of unbroken boost
  bool boostSpin = false;
  bool boostSpinAvailableToBegin = true;
  float tiltBoostSpin = 0;  // -360..360
  static constexpr float boostLengthUntilSpin = 2.0f;
  static constexpr float tiltBoostSpinSpeed = 500;
  static constexpr float tiltBoostSpinAttackRelease = 2.0f;
  float tiltBoostSpinFullSpeedAngle = 0;
  int spinDirection = 1;  // +1 or -1
  float tiltBoostSpinDeltaRatio = 0;  // 0..1
  bool slowdown = false;
  float slowdownCurrent = 1;  // slowdownMultiplier..1
  static constexpr float slowdownMultiplier = 0.75f;
  static constexpr float slowdownAttack = 0.0025f;
  static constexpr float slowdownRelease = 0.01f;
  bool slowdownTimestamp = false;
  float slowdownChangeTimestamp = 0;
  float slowdownChangeTime = 0;
  bool speedstop = false;  // nothing clears it
  float speedstopCurrent = 1;  // speedstopMultiplier..1
  static constexpr float speedstopMultiplier = 0.015f;
  static constexpr float speedstopAttack = 0.005f;
  bool smokeDisabled = false;  // a puff is live
  bool boostSmoke = false;
  bool slowdownSmoke = false;
  bool spinSmoke = false;
  bool quickturnSmoke = false;
  bool planeOperatedByPlayerSmokes = false;  // damage smoke of the behavioural model
  bool planeOperatedByAISmokes = false;
  engine::Handle<PlaneSmokeSource> invokedPlaneSmokeSource;
  float totalSpeed = 0;  // world units per second
  glm::vec3 vec{0.0f};
  engine::Handle<AIPlane> aiPlane;
  engine::Handle<PlayerPlane> playerPlane;

  void FlightControlTurnLeft(bool setQuick);
  void FlightControlTurnRight(bool setQuick);
  void FlightControlBoost();
  void FlightControlBoostEnd();
  void FlightControlSlowdown();
  void FlightControlSlowdownEnd();
  void FlightControlSpeedstop();
  void DisableFlightControl();

  // Ends a live puff at once and hands its smoke source back to the pool (the
  // plane is about to be destroyed, and the source with it otherwise).
  void StopSmoke();

  void AdjustTurnManually(float eulerAngle);
  void AdjustModelForwardSpeed(float newForwardSpeed);

  bool FlightControlBoostGetState() const { return boost; }
  float FlightControlBoostGetValue() const { return boostCurrent; }
  float FlightControlSlowdownGetValue() const { return slowdownCurrent; }
  float GetCurrentMovementSpeedForward() const { return totalSpeed; }
  float GetCurrentTurn() const { return turn; }
  float GetCurrentTilt() const { return tilt; }
  float GetCurrentTiltFloating() const { return tiltFloating; }
  glm::vec3 GetPosition() const;
  glm::quat GetRotation() const;
  glm::vec3 GetForwardVector() const;  // towards the tail, against the direction of travel
  glm::vec3 GetRightVector() const;
  glm::vec3 GetLeftVector() const;

  void OnStart() override;
  void OnUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  void FlightControlReset();
  GameObjectPool* ObjectPool() const;
  void MakeSomeSmoke();
  void EndOfSmoke();
  engine::Routine SmokeLifetimeCoroutine();

  engine::RoutineHandle smokeLifetimeRoutine_;
};

}  // namespace game
