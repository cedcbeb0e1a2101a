// A half turn about one local axis at a fixed interval of scene time.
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


class Flip : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  DataTypes::Axis axis = DataTypes::Axis::Z;
  float frequency = 1;   // seconds between flips
  glm::vec3 rotationVector{0.0f};  // Euler degrees of one flip
  double nextFlipTime = 0;         // scene time

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

  void SetNextFlipTime();
};

}  // namespace game
