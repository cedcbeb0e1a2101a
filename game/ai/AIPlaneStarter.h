// Fills an AI plane slot with a target drone until the AI arrives: before its
// first frame it puts a model from its template under the slot, marks the slot
// present and starts the slot's engine sound; then it keeps the drone circling.
// When the drone breaks it clears the slot, fades its engine and brings a new
// drone `recreateTimeout` seconds later.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace game {

class AIPlane;
class FlightModel;

class AIPlaneStarter : public engine::Component {
 public:
  engine::TemplateRef planePrefab;  // a plane template: FlightModel and PlaneSpecifics on its root
  bool circleRight = false;         // the side the drone keeps turning to
  float recreateTimeout = 4;        // scaled seconds from a break to the next drone

  void OnStart() override;
  void OnUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  void Create();
  engine::Routine CreateAfterTimeoutCoroutine();

  engine::Handle<FlightModel> flightModel_;
};

}  // namespace game
