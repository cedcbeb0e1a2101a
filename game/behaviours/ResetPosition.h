// Snaps the entity back to where it stood before its first frame, every
// resetFreqency seconds of game time.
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


class ResetPosition : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  float resetFreqency = 0;  // seconds of game time between snaps
  bool localPosition = false;
  float timeElapsed = 0;
  float waitUntil = 0;
  glm::vec3 originalPosition{0.0f};

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  void SaveDefaultPosition();
  void ResetToDefaultPosition();
};

}  // namespace game
