// The gun of an AI plane slot: while the slot's model is armed with a gun and
// the player is within its range and cone, it fires through the shared gun
// operation at the model's own firing period, after an initial delay that the
// slot waits once for all its models.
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
class Cannon;
class GameManager;

class AIPlaneCannon : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  engine::Handle<Cannon> cannon;     // the gun operation fired through; set in the scene
  float autoFireMaxAngle = 0;        // degrees, the cone's half-angle; (0, 180]
  float autoFireMinDistance = 0;     // no fire at or below; >= 0
  float autoFireMaxDistance = 0;     // no fire at or beyond; above autoFireMinDistance
  float autoFireInitialDelay = 3;    // scaled seconds from the first time in the cone; >= 0
  bool autoFireInitialDelayRunning = false;
  bool autoFireInitialDelayCompleted = false;  // stays true for the rest of the scene
  bool cannonAttackEnabled = false;  // at each creation: the model's attack mode is cannon
  float bulletFrequency = 0;         // seconds between shots, from the model's PlaneSpecifics
  bool autofire = false;             // the player is inside the cone (status only)
  float lastBulletTime = 0;          // scene time of the last shot
  engine::Handle<AIPlane> aiPlane;   // the slot on this entity
  glm::vec3 vec{0.0f};
  glm::quat q{1, 0, 0, 0};
  float extraSpeed = 0;

  // After each new model is built.
  void Init();
  // One shot now.
  void Fire();

  // Bullets this gun put into play since the scene began (for the trace).
  int ShotsFired() const { return shotsFired_; }

  void OnCreate() override;
  void OnUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  engine::Routine AutoFireInitialDelayCoroutine();

  int shotsFired_ = 0;
};

}  // namespace game
