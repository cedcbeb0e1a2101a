// Something inside a tile that keeps its heading in the world when the tile
// turns (a runway, a road that meets the next tile): the world puts its world
// rotation back after start-up and after every cycle.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class WorldFixedObject : public engine::Component {
 public:
  glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation as loaded

  // Takes the entity's world rotation as the one to keep, once: the world
  // manager takes it for objects that are not yet switched on at load.
  void CaptureRotation();
  bool rotationCaptured() const { return captured_; }
  void RotateToOriginalDirection();

  void OnCreate() override;

  static void Register(engine::Registry& registry);

 private:
  bool captured_ = false;
};

}  // namespace game
