// Vertical bobbing that adds to any other movement (gems, the carousel's
// planes). Designers enter ten times the effective speed and amplitude.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {


class Levitate : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  float speed = 0;      // radians per second, times 10 until the first frame
  float amplitude = 0;  // units, times 10 until the first frame
  float rad = 0;        // phase, 0..2 pi
  float diff = 0;
  float newY = 0;
  float oldY = 0;
  glm::vec3 defaultLocalPosition{0.0f};

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  void SetDefaultPositionToCurrent();
  void SetLocalPositionToDefault();
};

}  // namespace game
