/*
 * Turns one gun off when a collider tagged as an underground zone enters this entity's trigger,
 * and back on when it leaves. The callbacks filter by tag, then switch the gun through its enabled
 * state and not through its `active` flag, which the gun clears by itself.
 */
#include "game/ai/AICannonNoFireZoneSwitch.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/ai/AICannonOperator.h"

namespace game {

void AICannonNoFireZoneSwitch::OnTriggerEnter(engine::Collider& other) {
  if (other.entity().tag == undergroundZoneTag) DeactivateAICannon();
}

void AICannonNoFireZoneSwitch::OnTriggerExit(engine::Collider& other) {
  if (other.entity().tag == undergroundZoneTag) ReactivateAICannon();
}

void AICannonNoFireZoneSwitch::DeactivateAICannon() {
  // If the handle yields no gun, the switch does nothing.
  if (AICannonOperator* gun = aiCannonOperator.Get()) gun->SetEnabled(false);
}

void AICannonNoFireZoneSwitch::ReactivateAICannon() {
  if (AICannonOperator* gun = aiCannonOperator.Get()) gun->SetEnabled(true);
}

void AICannonNoFireZoneSwitch::Register(engine::Registry& r) {
  r.Register<AICannonNoFireZoneSwitch>("AICannonNoFireZoneSwitch")
      .Field("aiCannonOperator", &AICannonNoFireZoneSwitch::aiCannonOperator)
      .Validate([](AICannonNoFireZoneSwitch& s) -> std::string {
        if (!s.aiCannonOperator) return "aiCannonOperator must be set (the gun to silence)";
        // One trigger among the entity's colliders is enough; solid ones may sit beside it.
        for (const engine::Collider* c : s.entity().GetComponents<engine::Collider>())
          if (c->isTrigger) return "";
        return "a trigger collider must be on the switch's entity (it meets the underground zones)";
      });
}

}  // namespace game
