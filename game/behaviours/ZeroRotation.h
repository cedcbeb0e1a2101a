// Removes one Euler component of the world orientation every frame (with Z the
// entity keeps pitch and heading but never rolls).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/DataTypes.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {


class ZeroRotation : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  DataTypes::Axis zeroAxis = DataTypes::Axis::Z;
  glm::vec3 vec{0.0f};    // scratch Euler angles

  void OnUpdate() override;
};

}  // namespace game
