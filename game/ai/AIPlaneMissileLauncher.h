// The missile launcher of an AI plane slot: while the slot's model is armed
// with missiles and the player is within range and cone, it launches homing
// missiles (one, or two side by side) at the player's locator through the
// shared launch operation, at the model's own period.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class AIPlane;
class MissileLauncher;

class AIPlaneMissileLauncher : public engine::Component {
 public:
  engine::Handle<MissileLauncher> missileLauncher;  // the launch operation used; set in the scene
  float autoFireMaxAngle = 0;     // degrees, the cone's half-angle; (0, 180]
  float autoFireMaxDistance = 0;  // no launch at or beyond; > 0; no minimum
  bool missileAttackEnabled = false;  // at each creation: the model's attack mode is missile
  float missileFrequency = 0;     // seconds between launches, from the model's PlaneSpecifics
  bool autofire = false;          // the player is inside the cone (status only)
  float lastMisileTime = 0;       // scene time of the last launch
  static constexpr float missileLauncherTwinSpacing = 17.5f;  // sideways offset of each twin
  engine::Handle<AIPlane> aiPlane;  // the slot on this entity
  glm::vec3 vec{0.0f};   // the first (left) missile's launch position
  glm::vec3 vec2{0.0f};  // the twin's
  glm::quat firedMissileDirection{1, 0, 0, 0};  // the heading only: missiles start level

  // After each new model is built.
  void Init();

  // Missiles launched since the scene began, each twin counted (for the trace).
  int MissilesFired() const { return missilesFired_; }

  void OnCreate() override;
  void OnUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  void LaunchMissile();

  int missilesFired_ = 0;
};

}  // namespace game
