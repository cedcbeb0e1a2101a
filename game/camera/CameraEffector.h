// Layers up to three effects on its entity's designed pose: a fly-in from an
// offset when the scene starts, a decaying shake and a slow random sway of the
// local rotation. Fly-in and shake write the world pose from the pose recorded
// on creation, so the entity must not be moved by anything else (a camera rig).
// Shake and FlyIn are for designer-bound events; no game code calls them.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class CameraEffector : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  bool shakeEnabled = false;
  float shakeIntensity = 0;           // starting amplitude, world units (and rotation scale); >= 0
  float shakeFrequency = 0;           // game seconds between shake moves; >= 0
  float shakeDecay = 0;               // amplitude lost per move; >= 0
  float shakeRotationMultiplier = 0;  // rotation jitter per unit of amplitude
  bool shake = false;                 // started and not yet settled
  float currentShake = 0;
  float nextShakeMove = 0;            // game time
  bool flyInEnabled = false;
  glm::vec3 flyInDistance{0.0f};      // starting offset from the designed position
  float flyInSpeed = 0;               // progress per second; > 0 when flyInEnabled
  bool flyIn = false;
  glm::vec3 currentFlyInPosition{0.0f};
  float flyInProgress = 0;            // 0..1
  bool variablePositionEnabled = false;
  glm::quat variablePosition{0, 0, 0, 0};  // sway target; all zero until the first is drawn
  float variablePositionRange = 0;    // degrees per axis, 0..180
  float variablePositionChangeFrequency = 0;  // game seconds between targets; >= 0
  float variablePositionChangeSpeed = 0;      // per second; >= 0
  float lastVariablePositionChangeTimestamp = 0;  // game time
  glm::vec3 originalPos{0.0f};        // world, on creation
  glm::quat originalRot{1, 0, 0, 0};  // world, on creation

  void OnCreate() override;
  void OnUpdate() override;

  void FlyIn();
  void Shake();
  // originalRot with each component (x, y, z, w) moved by its jitter and
  // normalised; originalRot itself when the sum has no usable length.
  glm::quat JitteredRotation(const glm::vec4& jitter) const;

 private:
  void FlyInStep();
  void ShakeStep();
  void SwayStep();
};

}  // namespace game
