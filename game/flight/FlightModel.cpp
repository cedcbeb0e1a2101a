/*
 * Runs a plane's motion as one update per frame over a set of eased values. Command methods mostly
 * latch flags; OnUpdate reads them, eases bank, boost, slowdown and speed stop towards their
 * limits, and writes rotation and position at the end. Order matters there: bank feeds heading,
 * levelling and wobble, and the bank parts are summed before the transform is set. Turn flags last
 * for one update and must be given again each frame, while slowdown holds until ended. Smoke puffs
 * run beside this: a pooled source is borrowed, timed by a routine and returned through
 * EndOfSmoke.
 */
#include "game/flight/FlightModel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/ai/AIPlane.h"
#include "game/flight/PlayerPlane.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/progress/GameManager.h"

namespace game {

namespace {
float CosDegrees(float degrees) { return std::cos(glm::radians(degrees)); }
}  // namespace

void FlightModel::FlightControlTurnLeft(bool setQuick) {
  if (!flightControlEnabled) return;
  turnLeft = true;
  // The multiplier is refilled only when quickTurn goes from off to on, so this test must come
  // before the flag is overwritten. Holding the command lets 1.75 drain at 0.25 per second,
  // reaching 1 after three seconds.
  if (!quickTurn && setQuick) quickTurnMultiplierCurrent = quickTurnMultiplier;
  quickTurn = setQuick;
}

void FlightModel::FlightControlTurnRight(bool setQuick) {
  if (!flightControlEnabled) return;
  turnRight = true;
  if (!quickTurn && setQuick) quickTurnMultiplierCurrent = quickTurnMultiplier;
  quickTurn = setQuick;
}

void FlightModel::FlightControlBoost() {
  if (flightControlEnabled) boost = true;
}
void FlightModel::FlightControlBoostEnd() {
  if (flightControlEnabled) boost = false;
}
void FlightModel::FlightControlSlowdown() {
  if (flightControlEnabled) slowdown = true;
}
void FlightModel::FlightControlSlowdownEnd() {
  if (flightControlEnabled) slowdown = false;
}
void FlightModel::FlightControlSpeedstop() {
  if (flightControlEnabled) speedstop = true;
}

void FlightModel::DisableFlightControl() {
  // The reset has to come first: it clears boost only while control is enabled, and afterwards
  // FlightControlBoostEnd would be ignored, leaving the boost on.
  FlightControlReset();
  flightControlEnabled = false;
}

void FlightModel::FlightControlReset() {
  turnLeft = false;
  turnRight = false;
  if (flightControlEnabled) boost = false;
}

void FlightModel::AdjustTurnManually(float eulerAngle) { turn = eulerAngle; }
void FlightModel::AdjustModelForwardSpeed(float newForwardSpeed) { forwardSpeed = newForwardSpeed; }

glm::vec3 FlightModel::GetPosition() const { return transform().position(); }
glm::quat FlightModel::GetRotation() const { return transform().rotation(); }
glm::vec3 FlightModel::GetForwardVector() const { return transform().forward(); }
glm::vec3 FlightModel::GetRightVector() const { return transform().right(); }
glm::vec3 FlightModel::GetLeftVector() const { return -transform().right(); }

void FlightModel::OnStart() {
  aiPlane = entity().GetComponentInParent<AIPlane>();
  playerPlane = entity().GetComponentInParent<PlayerPlane>();
  if (!gameManager) {
    if (const PlayerPlane* p = playerPlane.Get())
      gameManager = p->gameManager;
    else if (const AIPlane* a = aiPlane.Get())
      gameManager = a->gameManager;
  }
  FlightControlReset();
  // Scales the field in place, so it must run once per plane: 10 becomes 5, and a second pass
  // would make it 2.5.
  if (decreasedLeveling) tiltLevellingRange *= decreasedLevelingMultiplier;
}

void FlightModel::OnUpdate() {
  const engine::Time& time = engine().time();
  const float dt = time.smoothDeltaTime;
  const float now = static_cast<float>(time.time);

  // Manoeuvre smoke: one puff as each manoeuvre begins.
  if (!planeOperatedByPlayerSmokes && !planeOperatedByAISmokes) {
    auto edge = [this](bool condition, bool& flag) {
      if (condition) {
        if (!flag) {
          // The flag is set before the puff is tried, so a held manoeuvre gets one attempt at its
          // start, even when another puff is live or the pool is empty.
          flag = true;
          MakeSomeSmoke();
        }
      } else {
        flag = false;
      }
    };
    edge(boost, boostSmoke);
    edge(boostSpin && spinOnBoost, spinSmoke);
    edge(slowdown, slowdownSmoke);
    edge(quickTurn, quickturnSmoke);
  }

  // Bank from the turn commands; the rate shrinks with the distance left to tiltMax.
  if (turnLeft || turnRight) {
    if (turnLeft) {
      // With tiltMax 40 the factor is 1 at level, 0.5 at a bank of -20 and 2 at +40, so a reversed
      // turn starts fast and the limit is approached ever more slowly. If both turn flags are set,
      // left wins.
      tiltRatio = (tiltMax + tilt) / tiltMax;
      tilt -= tiltSpeed * tiltRatio * dt;
      levellingDirection = 1;
      if (!boostSpin) spinDirection = 1;
    } else {
      tiltRatio = (tiltMax - tilt) / tiltMax;
      tilt += tiltSpeed * tiltRatio * dt;
      levellingDirection = 2;
      if (!boostSpin) spinDirection = -1;
    }
    turnLeft = false;
    turnRight = false;
    if (flightControlEnabled) boost = false;
    // Holds the bank for 0.15 seconds after the last turn command, so short gaps between commands
    // don't start the return.
    tiltReturnBeginTime = now + tiltReturnDelay;
  } else {
    quickTurn = false;
    if (now > tiltReturnBeginTime) {
      const float step = tiltReturnSpeed * dt;
      if (tilt > 0)
        tilt = tilt - step < 0 ? 0 : tilt - step;
      else if (tilt < 0)
        tilt = tilt + step > 0 ? 0 : tilt + step;
      if (tilt == 0 && (levellingDirection == 1 || levellingDirection == 2)) {
        levelling = true;
        // Both phases have cosine 0, so the swing starts without a jump. From 270 the cosine
        // rises, tipping the plane to the right after a left turn; from 90 it falls, doing the
        // reverse.
        tiltLevellingDegree = levellingDirection == 1 ? 270.0f : 90.0f;
        tiltLevellingRangeCurrent = tiltLevellingRange;
        levellingDirection = 0;
      }
    }
  }

  tilt = std::clamp(tilt, -tiltMax, tiltMax);

  // Heading.
  const float m = quickTurn ? quickTurnMultiplierCurrent : 1.0f;
  turn += tilt * turnSpeed * m * dt;
  quickTurnMultiplierCurrent = std::max(quickTurnMultiplierCurrent - quickTurnRelease * dt, 1.0f);

  // Levelling swing: rocks once past level after a turn and dies out linearly.
  if (levelling) {
    if (tilt != 0) {
      tiltLevellingRangeCurrent -= tiltLevellingRangeRelease * TDM * dt;
      if (tiltLevellingRangeCurrent < 0) tiltLevellingRangeCurrent = 0;
    } else {
      tiltLevellingDegree += tiltLevellingSpeed * TDM * dt;
      if (tiltLevellingDegree > 360) tiltLevellingDegree -= 360;
      tiltLevellingRangeCurrent -= tiltLevellingRangeRelease * TDM * dt;
      if (tiltLevellingRangeCurrent <= 0) {
        tiltLevellingRangeCurrent = 0;
        levelling = false;
      }
    }
    tiltLevelling = CosDegrees(tiltLevellingDegree) * tiltLevellingRangeCurrent;
  } else {
    tiltLevelling = 0;
  }

  // Idle wobble: grows while flying level, fades while banked or rolling.
  if (tilt != 0 || boostSpin) {
    // Fades at 20 degrees per second but grows at 1, so the full wobble of 10 takes ten seconds of
    // level flight to build and half a second to lose.
    tiltFloatingRangeCurrent -= tiltFloatingRangeRelease * TDM * dt;
    if (tiltFloatingRangeCurrent < 0) tiltFloatingRangeCurrent = 0;
  } else {
    tiltFloatingRangeCurrent += tiltFloatingRangeAttack * TDM * dt;
    if (tiltFloatingRangeCurrent > tiltFloatingRange) tiltFloatingRangeCurrent = tiltFloatingRange;
  }
  tiltFloatingDegree += tiltFloatingSpeed * TDM * dt;
  if (tiltFloatingDegree > 360) tiltFloatingDegree -= 360;
  tiltFloating = CosDegrees(tiltFloatingDegree) * tiltFloatingRangeCurrent;

  // Boost.
  if (boost) {
    boostCurrent = std::min(boostCurrent + boostAttack * TDM * dt, boostMultiplier);
    boostLength += time.deltaTime;
    // Only one roll starts per boost: the flag is re-armed once boost is off and boostCurrent is
    // back at 1, about a second after a full boost ends.
    if (boostLength > boostLengthUntilSpin && boostSpinAvailableToBegin) {
      tiltBoostSpin = 0;
      tiltBoostSpinFullSpeedAngle = 0;
      boostSpin = true;
      boostSpinAvailableToBegin = false;
      tiltBoostSpinDeltaRatio = 0;
    }
  } else {
    boostLength = 0;
    if (boostCurrent > 1) boostCurrent -= boostRelease * TDM * dt;
    // Re-arm at 1 too, not only below it: some frame deltas land exactly on 1.
    if (boostCurrent <= 1) {
      boostCurrent = 1;
      boostSpinAvailableToBegin = true;
    }
  }

  // Boost roll: speeds up, turns, slows down over the same angle, one full turn.
  if (boostSpin && spinOnBoost) {
    // With small steps the ratio reaches 1 after half a second, having turned about 125 degrees.
    // That angle is stored, and braking begins past 360 - 125 = 235. While the stored angle is
    // still 0, the braking test asks for more than 360 and stays false.
    if (std::fabs(tiltBoostSpin) < 180) {
      if (tiltBoostSpinDeltaRatio < 1)
        tiltBoostSpinDeltaRatio += tiltBoostSpinAttackRelease * dt;
      else if (tiltBoostSpinFullSpeedAngle == 0)
        tiltBoostSpinFullSpeedAngle = std::fabs(tiltBoostSpin);
    }
    if (std::fabs(tiltBoostSpin) > 360 - tiltBoostSpinFullSpeedAngle) {
      tiltBoostSpinDeltaRatio -= tiltBoostSpinAttackRelease * dt;
      // A small positive ratio keeps the roll creeping forward; at zero it would stall short of
      // 360 and boostSpin would not clear.
      if (tiltBoostSpinDeltaRatio < 0) tiltBoostSpinDeltaRatio = 0.005f;
    }
    tiltBoostSpin += tiltBoostSpinDeltaRatio * static_cast<float>(spinDirection) * tiltBoostSpinSpeed * dt;
    if (std::fabs(tiltBoostSpin) > 360) {
      tiltBoostSpin = 0;
      boostSpin = false;
    }
  }

  // Slowdown; the first frame of one records its start and leaves the speed as it is.
  if (slowdown) {
    if (!slowdownTimestamp) {
      slowdownChangeTimestamp = now;
      slowdownTimestamp = true;
    }
    if (now - slowdownChangeTimestamp > slowdownChangeTime) {
      slowdownCurrent -= slowdownAttack * TDM * dt;
      if (slowdownCurrent < slowdownMultiplier) slowdownCurrent = slowdownMultiplier;
    }
  } else {
    slowdownTimestamp = false;
    if (slowdownCurrent < 1) {
      slowdownCurrent += slowdownRelease * TDM * dt;
      if (slowdownCurrent > 1) slowdownCurrent = 1;
    }
  }

  if (speedstop && speedstopCurrent > speedstopMultiplier) {
    speedstopCurrent -= speedstopAttack * TDM * dt;
    if (speedstopCurrent < speedstopMultiplier) speedstopCurrent = speedstopMultiplier;
  }

  totalTilt = tilt + tiltLevelling + tiltFloating + tiltBoostSpin;
  totalSpeed = forwardSpeed * boostCurrent * speedstopCurrent * slowdownCurrent;

  engine::Transform& t = transform();
  // Rotation is set first because forward() is read from it below, so the plane moves along this
  // frame's heading.
  t.SetRotation(engine::Transform::QuatFromEuler(glm::vec3(0.0f, turn, totalTilt)));
  vec = t.position();
  t.SetPosition(vec - t.forward() * totalSpeed * dt);
}

GameObjectPool* FlightModel::ObjectPool() const {
  const GameManager* gm = gameManager.Get();
  return gm ? gm->gameObjectPool.Get() : nullptr;
}

void FlightModel::MakeSomeSmoke() {
  if (smokeDisabled) return;
  smokeDisabled = true;
  GameObjectPool* pool = ObjectPool();
  PlaneSmokeSource* smoke = pool ? pool->PullOutPlaneSmokeSource() : nullptr;
  if (!smoke) {
    // None free: no puff this time, and the next manoeuvre may try again.
    smokeDisabled = false;
    return;
  }
  invokedPlaneSmokeSource = smoke;
  // One unit behind the plane (the forward axis points to the tail), and following it.
  smoke->EnterGameplay(transform().position() + transform().forward());
  smoke->transform().SetParent(&transform(), true);
  smokeLifetimeRoutine_ = StartRoutine(SmokeLifetimeCoroutine());
}

void FlightModel::StopSmoke() {
  if (!smokeDisabled) return;
  // Without this the pending 0.15 second timer would still call EndOfSmoke and could cut short a
  // puff begun in the meantime.
  StopRoutine(smokeLifetimeRoutine_);
  EndOfSmoke();
}

void FlightModel::EndOfSmoke() {
  if (PlaneSmokeSource* smoke = invokedPlaneSmokeSource.Get()) smoke->ExitGameplay();
  // Forgotten at once: the pool may lend it to someone else now.
  invokedPlaneSmokeSource.Reset();
  smokeDisabled = false;
}

engine::Routine FlightModel::SmokeLifetimeCoroutine() {
  co_await engine::WaitForSeconds(0.15f);
  EndOfSmoke();
}

void FlightModel::Register(engine::Registry& r) {
  r.Register<FlightModel>("FlightModel")
      .Field("forwardSpeed", &FlightModel::forwardSpeed)
      .Field("turnSpeed", &FlightModel::turnSpeed)
      .Field("tiltSpeed", &FlightModel::tiltSpeed)
      .Field("tiltReturnSpeed", &FlightModel::tiltReturnSpeed)
      .Field("tiltMax", &FlightModel::tiltMax)
      .Field("spinOnBoost", &FlightModel::spinOnBoost)
      .Field("decreasedLeveling", &FlightModel::decreasedLeveling)
      .Validate([](FlightModel& f) {
        // An empty string means valid. Negative limits must fail too, because the clamp in
        // OnUpdate needs its lower bound no higher than its upper one.
        return f.tiltMax > 0 ? std::string() : "tiltMax must be greater than 0 (it divides the bank rate), is " +
                                                   std::to_string(f.tiltMax);
      });
}

}  // namespace game
