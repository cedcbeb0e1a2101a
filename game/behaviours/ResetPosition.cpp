/*
 * Keeps a saved position and a timer; each time the timer reaches the wait, the position is
 * written back and the timer starts again from zero.
 */
#include "game/behaviours/ResetPosition.h"

#include "engine/core/Engine.h"

namespace game {

void ResetPosition::Register(engine::Registry& r) {
  r.Register<ResetPosition>("ResetPosition")
      .Field("resetFreqency", &ResetPosition::resetFreqency)
      .Field("localPosition", &ResetPosition::localPosition)
      .Operation("SaveDefaultPosition", &ResetPosition::SaveDefaultPosition)
      .Operation("ResetToDefaultPosition", &ResetPosition::ResetToDefaultPosition);
}

void ResetPosition::OnCreate() {
  timeElapsed = 0;
  // The wait is copied once, so later changes to resetFreqency do not alter the rhythm.
  waitUntil = resetFreqency;
}

void ResetPosition::OnStart() { SaveDefaultPosition(); }

void ResetPosition::OnUpdate() {
  timeElapsed += engine().time().deltaTime;
  if (waitUntil <= timeElapsed) {
    ResetToDefaultPosition();
    timeElapsed = 0;
  }
}

void ResetPosition::SaveDefaultPosition() {
  // Saving and restoring must use the same space, so localPosition should not change between them.
  originalPosition = localPosition ? transform().localPosition() : transform().position();
}

void ResetPosition::ResetToDefaultPosition() {
  if (localPosition)
    transform().SetLocalPosition(originalPosition);
  else
    transform().SetPosition(originalPosition);
}

}  // namespace game
