// Silences a ground gun while the switch's trigger is inside an underground
// zone (a tank in its tunnel); the gun's delayed shots still go off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class AICannonOperator;

class AICannonNoFireZoneSwitch : public engine::Component {
 public:
  engine::Handle<AICannonOperator> aiCannonOperator;

  static constexpr const char* undergroundZoneTag = "UndergroundZone";

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void DeactivateAICannon();
  void ReactivateAICannon();

  static void Register(engine::Registry& registry);
};

}  // namespace game
