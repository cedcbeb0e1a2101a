/*
 * Applies three camera effects, each with its own switch: a fly-in that shrinks an offset to zero,
 * a shake of random jolts that weaken, and a sway towards random rotations. Fly-in and shake build
 * on the world pose stored in OnCreate rather than the current one, so errors do not build up, but
 * other movement of the camera is overwritten. FlyIn and Shake only arm their state; the steps
 * called from OnUpdate do the moving.
 */
#include "game/camera/CameraEffector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "game/camera/CameraTrace.h"

namespace game {

namespace {

bool FiniteNonNegative(float v) { return std::isfinite(v) && v >= 0; }

}  // namespace

void CameraEffector::Register(engine::Registry& r) {
  r.Register<CameraEffector>("CameraEffector")
      .Field("shakeEnabled", &CameraEffector::shakeEnabled)
      .Field("shakeIntensity", &CameraEffector::shakeIntensity)
      .Field("shakeFrequency", &CameraEffector::shakeFrequency)
      .Field("shakeDecay", &CameraEffector::shakeDecay)
      .Field("shakeRotationMultiplier", &CameraEffector::shakeRotationMultiplier)
      .Field("flyInEnabled", &CameraEffector::flyInEnabled)
      .Field("flyInDistance", &CameraEffector::flyInDistance)
      .Field("flyInSpeed", &CameraEffector::flyInSpeed)
      .Field("variablePositionEnabled", &CameraEffector::variablePositionEnabled)
      .Field("variablePositionRange", &CameraEffector::variablePositionRange)
      .Field("variablePositionChangeFrequency", &CameraEffector::variablePositionChangeFrequency)
      .Field("variablePositionChangeSpeed", &CameraEffector::variablePositionChangeSpeed)
      .Operation("FlyIn", &CameraEffector::FlyIn)
      .Operation("Shake", &CameraEffector::Shake)
      .Validate([](CameraEffector& c) -> std::string {
        if (!FiniteNonNegative(c.shakeIntensity) || !FiniteNonNegative(c.shakeFrequency) ||
            !FiniteNonNegative(c.shakeDecay) || !std::isfinite(c.shakeRotationMultiplier))
          return "shakeIntensity, shakeFrequency and shakeDecay must be finite and >= 0, "
                 "shakeRotationMultiplier finite";
        if (!FiniteNonNegative(c.flyInSpeed)) return "flyInSpeed must be finite and >= 0";
        // At zero speed the progress would stay at 0 and the camera would hang at the full
        // flyInDistance offset.
        if (c.flyInEnabled && !(c.flyInSpeed > 0)) return "flyInSpeed must be > 0 when flyInEnabled";
        // One infinite or NaN component makes the whole sum non-finite, so a single test covers
        // all three.
        if (!std::isfinite(c.flyInDistance.x + c.flyInDistance.y + c.flyInDistance.z))
          return "flyInDistance must be finite";
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(c.variablePositionRange >= 0 && c.variablePositionRange <= 180))
          return "variablePositionRange must be 0..180 degrees";
        if (!FiniteNonNegative(c.variablePositionChangeFrequency) || !FiniteNonNegative(c.variablePositionChangeSpeed))
          return "variablePositionChangeFrequency and variablePositionChangeSpeed must be finite and >= 0";
        return "";
      });
}

void CameraEffector::OnCreate() {
  InstallCameraTrace(*this);
  // The pose must be stored before the fly-in moves the camera, as it is where the fly-in ends and
  // where a shake returns to.
  originalPos = transform().position();
  originalRot = transform().rotation();
  if (flyInEnabled) FlyIn();
}

void CameraEffector::OnUpdate() {
  // The order matters: a jolt replaces the fly-in position of the same frame, and the sway blends
  // from the rotation the shake has left.
  if (flyInEnabled) FlyInStep();
  if (shakeEnabled) ShakeStep();
  if (variablePositionEnabled) SwayStep();
}

void CameraEffector::FlyIn() {
  flyIn = true;
  currentFlyInPosition = flyInDistance;
  flyInProgress = 0;
}

void CameraEffector::Shake() {
  shake = true;
  currentShake = shakeIntensity;
  // shakeFrequency is used as seconds between jolts, not jolts per second, and the first jolt
  // waits one such interval.
  nextShakeMove = static_cast<float>(engine().time().time) + shakeFrequency;
}

void CameraEffector::FlyInStep() {
  if (!flyIn) return;
  // If progress grows by 0.25 a frame, the factors are 0.75, 0.5, 0.25 and 0, taking an offset of
  // 100 to 75, 37.5, 9.375 and 0.
  flyInProgress += flyInSpeed * engine().time().smoothDeltaTime;
  if (flyInProgress > 1) {
    flyInProgress = 1;
    flyIn = false;
  }
  // From last frame's offset, so it shrinks faster and faster and is exactly zero on the last step.
  currentFlyInPosition *= 1.0f - std::clamp(flyInProgress, 0.0f, 1.0f);
  transform().SetPosition(originalPos + currentFlyInPosition);
}

void CameraEffector::ShakeStep() {
  const float now = static_cast<float>(engine().time().time);
  engine::Transform& t = transform();
  if (currentShake > 0 && now > nextShakeMove) {
    engine::Random& random = engine().random();
    t.SetPosition(originalPos + random.InsideUnitSphere() * currentShake);
    glm::vec4 jitter(0.0f);  // x, y, z, w, drawn in that order
    for (int i = 0; i < 4; ++i) jitter[i] = random.Range(-currentShake, currentShake) * shakeRotationMultiplier;
    t.SetRotation(JitteredRotation(jitter));
    // Strength drops per jolt, not per second: intensity 1 with decay 0.25 gives four jolts, at 1,
    // 0.75, 0.5 and 0.25. With decay 0 the shake does not end by itself.
    currentShake -= shakeDecay;
    nextShakeMove = now + shakeFrequency;
  } else if (currentShake <= 0 && shake) {
    // The flag lets the stored pose be restored once, on the update after the last jolt; without
    // it the camera would be pinned there every frame.
    shake = false;
    t.SetPositionAndRotation(originalPos, originalRot);
  }
}

glm::quat CameraEffector::JitteredRotation(const glm::vec4& jitter) const {
  // The jitter is added to the raw components, so the sum is no longer of unit length and has to
  // be normalised before it is a rotation.
  const glm::quat q(originalRot.w + jitter.w, originalRot.x + jitter.x, originalRot.y + jitter.y,
                    originalRot.z + jitter.z);
  // The jitter can cancel the rotation out (or overflow it): keep the designed turn then.
  const float len = glm::length(q);
  return len > 1e-4f && std::isfinite(len) ? q / len : originalRot;
}

void CameraEffector::SwayStep() {
  const float now = static_cast<float>(engine().time().time);
  if (now > lastVariablePositionChangeTimestamp + variablePositionChangeFrequency) {
    engine::Random& random = engine().random();
    // Drawn into separate locals because C++ leaves the evaluation order of function arguments
    // open, which would leave open which draw goes to which axis.
    const float x = random.Range(-variablePositionRange, variablePositionRange);
    const float y = random.Range(-variablePositionRange, variablePositionRange);
    const float z = random.Range(-variablePositionRange, variablePositionRange);
    variablePosition = engine::Transform::QuatFromEuler(glm::vec3(x, y, z));
    lastVariablePositionChangeTimestamp = now;
  }
  // No target drawn yet: the rotation stays as designed.
  if (glm::dot(variablePosition, variablePosition) == 0) return;
  // The fraction of the way covered this frame: speed 2 at 0.02 s gives 0.04. The cap at 1 stops a
  // long frame from passing the target.
  const float k = std::clamp(engine().time().smoothDeltaTime * variablePositionChangeSpeed, 0.0f, 1.0f);
  const glm::quat from = transform().localRotation();
  glm::quat to = variablePosition;
  if (glm::dot(from, to) < 0) to = -to;  // the shorter way round
  transform().SetLocalRotation(glm::normalize(from * (1.0f - k) + to * k));
}

}  // namespace game
