/*
 * Moves the entity out and back, with timeElapsed rising on the way out and falling on the way
 * back.
 */
#include "game/behaviours/MoveAndMoveBack.h"

#include "engine/core/Engine.h"

namespace game {

void MoveAndMoveBack::Register(engine::Registry& r) {
  r.Register<MoveAndMoveBack>("MoveAndMoveBack")
      .Field("speed", &MoveAndMoveBack::speed)
      .Field("movingTime", &MoveAndMoveBack::movingTime)
      .Field("waitBeforeTurn", &MoveAndMoveBack::waitBeforeTurn)
      .Field("localPosition", &MoveAndMoveBack::localPosition);
}

// The wait ends at once, so the first leg starts without a pause.
void MoveAndMoveBack::OnCreate() { waitUntil = engine().time().realTime; }

void MoveAndMoveBack::OnUpdate() {
  const engine::Time& time = engine().time();
  if (time.realTime < waitUntil) return;
  const float dt = time.deltaTime;
  const glm::vec3 step = speed * dt * static_cast<float>(direction);
  if (localPosition)
    transform().SetLocalPosition(transform().localPosition() - step);
  else
    transform().SetPosition(transform().position() - step);
  // Uses the same signed time as the step, so an overshoot is undone on the return: turning at 2.1
  // with a movingTime of 2 gives 2.1 seconds back.
  timeElapsed += dt * static_cast<float>(direction);
  if (timeElapsed >= movingTime) {
    direction = -1;
    waitUntil = time.realTime + waitBeforeTurn;
  }
  if (timeElapsed <= 0) {
    direction = 1;
    waitUntil = time.realTime + waitBeforeTurn;
  }
}

}  // namespace game
