/*
 * Passes a touch of the world's border on to the AI plane slot one level up, which decides by its
 * kind whether to rebuild the plane.
 */
#include "game/ai/AIPlaneCycle.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/ai/AIPlane.h"

namespace game {

void AIPlaneCycle::OnCreate() {
  const engine::Entity* parent = entity().parent();
  parentAIPlane = parent ? parent->GetComponent<AIPlane>() : nullptr;
}

void AIPlaneCycle::OnTriggerEnter(engine::Collider& other) {
  // The volume may enter other triggers as well; just colliders whose entity has this tag count as
  // the border.
  if (other.entity().tag != "WorldBorder") return;
  if (AIPlane* slot = parentAIPlane.Get()) slot->RecreateIfInstanceRecyclableWithWorld();
}

void AIPlaneCycle::Register(engine::Registry& r) {
  r.Register<AIPlaneCycle>("AIPlaneCycle").Validate([](AIPlaneCycle& c) -> std::string {
    // Checks the same direct parent that OnCreate looks up, so a volume nested deeper is reported.
    const engine::Entity* parent = c.entity().parent();
    if (!parent || !parent->GetComponent<AIPlane>())
      return "must sit directly below the entity of an AIPlane slot (it recycles that slot's plane)";
    return "";
  });
}

}  // namespace game
