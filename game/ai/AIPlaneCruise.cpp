/*
 * Holds one manoeuvre for an AI plane and repeats its flight command each frame until a timer runs
 * out. OnUpdate lets UpdateState choose the next manoeuvre, which comes from
 * SeekingPlayerPlaneChangeState when the model seeks and the player is far enough away, and from
 * PickRandomState otherwise. SetNextStateUpdateTime then sets the new deadline from currentState,
 * so the state must be chosen before the time. Init has to run after the slot has its new flight
 * model and specifics, since it copies from both.
 */
#include "game/ai/AIPlaneCruise.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/ai/AIPlane.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerLocator.h"
#include "game/progress/GameManager.h"

namespace game {

void AIPlaneCruise::OnCreate() { parentAIPlane = entity().GetComponent<AIPlane>(); }

void AIPlaneCruise::Init() {
  // The slot's own handle is the new model's; a model on its way out may
  // still be below the slot for the rest of this frame.
  const AIPlane* slot = parentAIPlane.Get();
  flightModel = slot ? slot->flightModel : engine::Handle<FlightModel>();
  currentState = state::Forward;
  // Cruise timing is forced because turnSeekingPlayerPlane still holds the previous model's value
  // at this point.
  SetNextStateUpdateTime(true);
  const PlaneSpecifics* specifics = slot ? slot->planeSpecifics.Get() : nullptr;
  turnSeekingPlayerPlane = specifics && specifics->cruiseSeekingPlayerPlane;
}

void AIPlaneCruise::OnUpdate() {
  FlightModel* fm = flightModel.Get();
  if (!fm) return;
  // The choice comes before the switch, so a new manoeuvre is flown in the same frame in which the
  // old one ends.
  if (static_cast<float>(engine().time().realTime) > nextStateUpdate) UpdateState(state::AutoUpdate);
  // Never a quick turn. A boost stays latched through later straight frames until a turn.
  switch (currentState) {
    case state::Boost: fm->FlightControlBoost(); break;
    case state::TurningLeft: fm->FlightControlTurnLeft(false); break;
    case state::TurningRight: fm->FlightControlTurnRight(false); break;
    case state::Forward:
    case state::AutoUpdate: break;
  }
}

// A forced manoeuvre replaces the current one at once and restarts the timer with cruise timing,
// even for a seeking plane. For AutoUpdate, a seeker within seekMinDistance of the player chooses
// at random like any other plane, so it does not keep turning at a player it has already reached.
void AIPlaneCruise::UpdateState(state setTo) {
  if (setTo != state::AutoUpdate) {
    currentState = setTo;
    SetNextStateUpdateTime(true);
    return;
  }
  const AIPlane* slot = parentAIPlane.Get();
  if (turnSeekingPlayerPlane && slot && slot->playerPlaneDistance > seekMinDistance) {
    SetNextStateUpdateTime(SeekingPlayerPlaneChangeState());
    return;
  }
  PickRandomState();
  SetNextStateUpdateTime(true);
}

void AIPlaneCruise::PickRandomState() {
  // The default branch takes what the first three cases leave, so every draw ends in a real
  // manoeuvre.
  switch (engine().random().Range(0, 4)) {
    case 0: currentState = state::Forward; break;
    case 1: currentState = state::TurningLeft; break;
    case 2: currentState = state::TurningRight; break;
    default: currentState = state::Boost; break;
  }
}

// Compares the player's sideways offset with a dead band of 100 to either side. An offset of 150
// turns left, -150 turns right, and 40 goes on to the angle test, which tells a player ahead from
// one behind. The dead band keeps the plane from swinging left and right around a player who is
// nearly in line.
bool AIPlaneCruise::SeekingPlayerPlaneChangeState() {
  const FlightModel* fm = flightModel.Get();
  const GameManager* gm = gameManager.Get();
  const Player* player = gm ? gm->player.Get() : nullptr;
  const PlayerLocator* locator = player ? player->playerLocator.Get() : nullptr;
  // Nobody to seek: as a plane that does not seek.
  if (!fm || !locator) {
    PickRandomState();
    return true;
  }
  const glm::vec3 forward = fm->GetForwardVector();
  right = glm::cross(glm::vec3(0, 1, 0), forward);
  targetDir = locator->GetPosition() - fm->GetPosition();
  f = glm::dot(right, targetDir);
  if (f > minRelativePointToTurn) {
    currentState = state::TurningLeft;
    return false;
  }
  if (f < -minRelativePointToTurn) {
    currentState = state::TurningRight;
    return false;
  }
  // The forward axis points to the tail: a small angle puts the player behind.
  angle = engine::Transform::Angle(forward, targetDir);
  // With the player straight behind, the sideways offset is near 0 and gives no side to turn to,
  // so a random manoeuvre breaks the line. At 170 degrees the player is ahead and the plane flies
  // straight on.
  if (std::fabs(angle) < 90) {
    PickRandomState();
    return true;
  }
  currentState = state::Forward;
  return false;
}

void AIPlaneCruise::SetNextStateUpdateTime(bool forceCruiseTiming) {
  const float now = static_cast<float>(engine().time().realTime);
  // Seeking durations carry no random part. A seeker that fell back to a random choice passes true
  // and gets cruise timing instead.
  if (turnSeekingPlayerPlane && !forceCruiseTiming) {
    nextStateUpdate = now + (currentState == state::Forward ? seekForwardDuration : seekTurnDuration);
    return;
  }
  // A boost lasts as long as a turn.
  nextStateUpdate = now + (currentState == state::Forward ? cruiseForwardDuration : cruiseTurnDuration) +
                    engine().random().Range(-cruiseStateDurationVariability, cruiseStateDurationVariability);
}

const char* AIPlaneCruise::StateName(state s) {
  switch (s) {
    case state::AutoUpdate: return "AutoUpdate";
    case state::Forward: return "Forward";
    case state::TurningLeft: return "TurningLeft";
    case state::TurningRight: return "TurningRight";
    case state::Boost: return "Boost";
  }
  return "AutoUpdate";
}

namespace {

// NaN fails the first comparison and infinity the second, so either is reported like a value of 0.
std::string Positive(const char* name, float v) {
  if (v > 0 && std::isfinite(v)) return "";
  return std::string(name) + " must be greater than 0 seconds, is " + std::to_string(v);
}

std::string CheckCruise(AIPlaneCruise& c) {
  for (const auto& [name, v] : {std::pair<const char*, float>{"cruiseTurnDuration", c.cruiseTurnDuration},
                                {"cruiseForwardDuration", c.cruiseForwardDuration},
                                {"seekTurnDuration", c.seekTurnDuration},
                                {"seekForwardDuration", c.seekForwardDuration}})
    if (std::string problem = Positive(name, v); !problem.empty()) return problem;
  // A random manoeuvre must last a while: its duration minus the variability stays above 0.
  const float shorter = std::min(c.cruiseTurnDuration, c.cruiseForwardDuration);
  const float v = c.cruiseStateDurationVariability;
  // With durations of 4 and 6 the variability must stay below 4; at 3.5 the shortest turn still
  // lasts 0.5 seconds.
  if (!(v >= 0 && v < shorter))
    return "cruiseStateDurationVariability must be 0 or more and less than the shorter cruise duration (" +
           std::to_string(shorter) + " s), is " + std::to_string(v);
  if (!(c.seekMinDistance >= 0) || !std::isfinite(c.seekMinDistance))
    return "seekMinDistance must be 0 or more, is " + std::to_string(c.seekMinDistance);
  return "";
}

}  // namespace

void AIPlaneCruise::Register(engine::Registry& r) {
  r.RegisterEnum<state>("AIPlaneCruise.state", {{"AutoUpdate", state::AutoUpdate},
                                                {"Forward", state::Forward},
                                                {"TurningLeft", state::TurningLeft},
                                                {"TurningRight", state::TurningRight},
                                                {"Boost", state::Boost}});
  r.Register<AIPlaneCruise>("AIPlaneCruise")
      .Field("gameManager", &AIPlaneCruise::gameManager)
      .Field("cruiseTurnDuration", &AIPlaneCruise::cruiseTurnDuration)
      .Field("cruiseForwardDuration", &AIPlaneCruise::cruiseForwardDuration)
      .Field("cruiseStateDurationVariability", &AIPlaneCruise::cruiseStateDurationVariability)
      .Field("seekTurnDuration", &AIPlaneCruise::seekTurnDuration)
      .Field("seekForwardDuration", &AIPlaneCruise::seekForwardDuration)
      .Field("seekMinDistance", &AIPlaneCruise::seekMinDistance)
      .Validate(CheckCruise);
}

}  // namespace game
