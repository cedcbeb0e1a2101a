/*
 * Turns the entity by 180 degrees each time the scene clock passes nextFlipTime.
 */
#include "game/behaviours/Flip.h"

#include "engine/core/Engine.h"

namespace game {

void Flip::Register(engine::Registry& r) {
  r.Register<Flip>("Flip")
      .Field("axis", &Flip::axis)
      .Field("frequency", &Flip::frequency)
      .Operation("SetNextFlipTime", &Flip::SetNextFlipTime);
}

void Flip::OnCreate() {
  rotationVector = glm::vec3(0.0f);
  // The axis value is used as the vector's index, so it must be 0, 1 or 2.
  rotationVector[static_cast<int>(axis)] = 180.0f;
}

// Enabling starts a full new interval.
void Flip::OnEnable() { SetNextFlipTime(); }

void Flip::SetNextFlipTime() { nextFlipTime = engine().time().sceneTime + frequency; }

void Flip::OnUpdate() {
  const double now = engine().time().sceneTime;
  if (now > nextFlipTime) {
    // Counted from now, so a long frame gives one flip and not several to catch up.
    nextFlipTime = now + frequency;
    transform().Rotate(rotationVector);
  }
}

}  // namespace game
