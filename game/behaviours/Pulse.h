// One swell of the scale that decays back, on real time (a plane chosen in
// the carousel, a button). Begin starts it; nothing runs otherwise.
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


class Pulse : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  bool running = false;
  glm::vec3 initialScale{1.0f};  // local scale on creation
  glm::vec3 scale{1.0f};         // local scale when the pulse began
  float ratio = 1;
  float speed = 0;
  static constexpr float startRatio = 1.2f;
  static constexpr float startSpeed = 2.0f;

  void OnCreate() override;
  void OnUpdate() override;

  void Begin(float defaultPulseMultiplier);
  void End();
  void ResetToInitialAndEnd();
};

}  // namespace game
