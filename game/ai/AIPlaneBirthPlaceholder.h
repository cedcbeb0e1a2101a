// A designer's marker of a place where an AI plane could be born. Nothing
// reads it: birth places come from the world's tiles.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class AIPlaneBirthPlaceholder : public engine::Component {
 public:
  glm::vec3 GetTransform() const;  // the marker's world position

  static void Register(engine::Registry& registry);
};

}  // namespace game
