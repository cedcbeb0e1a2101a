// One look-ahead trigger volume of an AI plane: whatever it meets, missiles
// aside, forces its manoeuvre on the plane's steering through the
// AIPredictCollision on its parent.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ai/AIPlaneCruise.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

namespace game {

class AIPredictCollision;

class AIPredictCollisionSection : public engine::Component {
 public:
  AIPlaneCruise::state makeTurn = AIPlaneCruise::state::Forward;  // the manoeuvre forced; never AutoUpdate
  engine::Handle<AIPredictCollision> predictCollisionAI;          // on the parent entity

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
