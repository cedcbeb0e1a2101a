/*
 * Hands out the world position of the entity it sits on, and registers the component without
 * fields or checks.
 */
#include "game/ai/AIPlaneBirthPlaceholder.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace game {

glm::vec3 AIPlaneBirthPlaceholder::GetTransform() const { return transform().position(); }

void AIPlaneBirthPlaceholder::Register(engine::Registry& r) {
  r.Register<AIPlaneBirthPlaceholder>("AIPlaneBirthPlaceholder");
}

}  // namespace game
