/*
 * Passes a manoeuvre on to the steering component, which is looked up once, at creation, from the
 * parent entity downwards.
 */
#include "game/ai/AIPredictCollision.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"

namespace game {

namespace {

AIPlaneCruise* CruiseBelowParentOf(const engine::Entity& e) {
  const engine::Entity* parent = e.parent();
  return parent ? parent->GetComponentInChildren<AIPlaneCruise>(true) : nullptr;
}

}  // namespace

void AIPredictCollision::OnCreate() { cruiseAI = CruiseBelowParentOf(entity()); }

void AIPredictCollision::AvoidCollision(AIPlaneCruise::state switchToThisState) {
  // With no steering found the request is dropped.
  if (AIPlaneCruise* cruise = cruiseAI.Get()) cruise->UpdateState(switchToThisState);
}

void AIPredictCollision::Register(engine::Registry& r) {
  r.Register<AIPredictCollision>("AIPredictCollision").Validate([](AIPredictCollision& p) -> std::string {
    // Repeats the lookup of OnCreate, so a placement that would leave cruiseAI empty is reported
    // by the check.
    if (!CruiseBelowParentOf(p.entity()))
      return "must sit below an entity that carries an AIPlaneCruise on itself or below (the steering it drives)";
    return "";
  });
}

}  // namespace game
