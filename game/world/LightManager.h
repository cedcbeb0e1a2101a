// Turns a light away from its resting direction and back, which dims and
// restores the scene's lighting; designers bind the two operations to events.
// The turn runs on real time, so it goes on while the game is paused.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class LightManager : public engine::Component {
 public:
  // Degrees of the extra turn when dimmed. The turn is about the light's own
  // vertical (local y) axis, whatever the name says.
  float dimmedAdditionalXLocalRotation = 35;
  float speed = 0.15f;  // progress a real second, > 0 (about 6.7 s a turn)
  glm::quat defaultLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat dimmedLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float t = 0;
  engine::RoutineHandle lastStartedRoutine;

  void DimLightIntensity();
  void RestoreLightIntensity();

  void OnCreate() override;

  static void Register(engine::Registry& registry);

 private:
  // Always from its fixed start, not from where the light is.
  engine::Routine TurnCoroutine(glm::quat from, glm::quat to);
};

}  // namespace game
