// Steers one AI plane: it holds one manoeuvre at a time (straight, left,
// right, boost), chooses the next when the current one's time is up, at random
// or by seeking the player's plane, and turns it into flight commands each
// frame as the player's input does. Look-ahead volumes may force a manoeuvre.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class AIPlane;
class FlightModel;
class GameManager;

class AIPlaneCruise : public engine::Component {
 public:
  // AutoUpdate is no manoeuvre: passed to UpdateState it asks for a choice.
  enum class state { AutoUpdate = 0, Forward = 1, TurningLeft = 2, TurningRight = 3, Boost = 4 };

  engine::Handle<GameManager> gameManager;
  float cruiseTurnDuration = 0;              // seconds a random turn or boost lasts; > 0
  float cruiseForwardDuration = 0;           // seconds a random straight flight lasts; > 0
  float cruiseStateDurationVariability = 0;  // +- seconds on a random manoeuvre; below the shorter cruise duration
  float seekTurnDuration = 0;                // seconds a turn towards the player lasts; > 0
  float seekForwardDuration = 0;             // seconds a straight flight at the player lasts; > 0
  float seekMinDistance = 0;                 // the player is sought only farther than this; >= 0
  state currentState = state::Forward;
  float nextStateUpdate = 0;  // real time of the next choice: manoeuvres change during a pause too
  bool turnSeekingPlayerPlane = true;  // from the model's PlaneSpecifics at each creation
  static constexpr float minRelativePointToTurn = 100.0f;  // sideways offset of the player that makes a seeker turn
  engine::Handle<AIPlane> parentAIPlane;  // the slot on this entity
  engine::Handle<FlightModel> flightModel;  // the current model's; empty while the slot has none
  float f = 0;                   // the player's sideways offset, along `right`
  glm::vec3 right{0.0f};         // cross(up, forward): left of the direction of travel
  glm::vec3 targetDir{0.0f};     // from the plane to the player
  float angle = 0;               // degrees between the forward axis (tail-wards) and targetDir

  // After each new model is built.
  void Init();
  // AutoUpdate chooses (seeking or at random); anything else forces that manoeuvre.
  void UpdateState(state setTo);

  // The manoeuvre's name, as the trace writes it.
  static const char* StateName(state s);

  void OnCreate() override;
  void OnUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  // True when the choice was random (cruise timing follows), false for a seeking one.
  bool SeekingPlayerPlaneChangeState();
  void PickRandomState();
  void SetNextStateUpdateTime(bool forceCruiseTiming);
};

}  // namespace game
