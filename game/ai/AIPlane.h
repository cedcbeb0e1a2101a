// One slot for an AI opponent: the slot's entity stays for the whole game and
// holds the plane model of the moment as its child, with the model's flight
// model, behavioural model and specifics, the slot's engine sound and whether
// a model is in play.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class FlightModel;
class GameManager;
class PlaneBehavioralModel;
class PlaneEngineSound;
class PlaneSpecifics;
struct PlaneBreakRecord;

class AIPlane : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  engine::Handle<PlaneEngineSound> aiPlaneEngineSound;  // driven by the sound manager
  engine::Handle<PlaneBehavioralModel> planeBehavioralModel;  // on the current model
  // The current model's break record: how it broke and where stay readable
  // after the model destroyed itself.
  std::shared_ptr<const PlaneBreakRecord> planeBreakRecord;
  engine::Handle<FlightModel> flightModel;              // on the current model
  engine::Handle<PlaneSpecifics> planeSpecifics;        // on the current model
  bool isPresent = false;    // a model is in play
  float isPresentSince = 0;  // scene time of the last creation

  bool IsPresent() const { return isPresent; }
  // Scene seconds since the current model came into play.
  float IsPresentFor() const;

  static void Register(engine::Registry& registry);
};

}  // namespace game
