// Drifts the texture of the menu's background material along a slow closed
// path, on real time.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {
class Registry;
}

namespace game {

class MenuBgMatController : public engine::Component {
 public:
  engine::MaterialRef menuBgMaterial;
  glm::vec2 speed{0.0f};
  glm::vec2 distance{0.0f};  // amplitude of the drift in texture units

  void OnUpdate() override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
