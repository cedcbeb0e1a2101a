// The parent of an AI plane's look-ahead volumes: it hands the manoeuvre a
// volume forces to the plane's steering.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ai/AIPlaneCruise.h"

namespace engine {
class Registry;
}

namespace game {

class AIPredictCollision : public engine::Component {
 public:
  engine::Handle<AIPlaneCruise> cruiseAI;  // on the parent entity or below it

  void AvoidCollision(AIPlaneCruise::state switchToThisState);

  void OnCreate() override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
