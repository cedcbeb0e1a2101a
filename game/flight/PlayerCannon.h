// The player's gun fires by itself: a few times a second it checks whether an
// AI plane lies ahead within range and angle, and while one does it fires
// straight ahead at the plane's firing period with a small random spread.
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

class PlayerCannon : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  engine::Handle<Cannon> cannon;
  float autoFireMaxAngle = 0;      // degrees from the direction of travel, in (0, 180]; strictly inside fires
  float autoFireMaxDistance = 0;   // world units, > 0; strictly inside fires
  float autoFireCannonSpread = 0;  // degrees either side of straight ahead
  static constexpr float aiPlaneProtectionAfterBirthPeriod = 1.0f;
  static constexpr float aiPlanesRelationRefreshRate = 0.15f;
  float aiPlanesRelationCalculationTimestamp = 0;  // game time of the last target check
  float bulletFrequency = 0;                       // seconds between shots, from the plane at each game begin
  bool autofire = false;                           // result of the last target check
  float lastBulletTime = 0;                        // scene time of the last shot
  int i = 0;
  float aiPlaneDistance = 0;  // of the AI plane examined last
  float aiPlaneOrientationAngle = 0;
  glm::vec3 vec{0.0f};   // first muzzle
  glm::vec3 vec2{0.0f};  // second muzzle (double cannon)
  glm::vec3 rotVec{0.0f};
  glm::quat q{1, 0, 0, 0};
  float extraSpeed = 0;

  // At every game begin, once the new plane exists.
  void Init();
  void SetBulletFrequency(float f);
  void Fire();

  void OnCreate() override;
  void OnUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  void WriteTrace(void* json) const;

  int shotsFired_ = 0;              // in this scene, for the trace
  engine::Handle<AIPlane> target_;  // the plane that set autofire, for the trace
};

}  // namespace game
