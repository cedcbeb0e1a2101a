/*
 * Switches a sprite on and off by scene time and passes the light along a chain. A beacon without
 * a successor toggles itself each time its deadline passes. One with a successor goes out by its
 * own deadline, then asks the next to light after that one's own delay. TurnOn and TurnOff both
 * set the next deadline, so every change of state must go through them.
 */
#include "game/world/LightBeacon.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void LightBeacon::Register(engine::Registry& r) {
  r.RegisterRecord<LightBeaconSequence>("LightBeaconSequence")
      .Field("nextInSequence", &LightBeaconSequence::nextInSequence)
      .Field("primary", &LightBeaconSequence::primary)
      .Field("delayedTurnOn", &LightBeaconSequence::delayedTurnOn);
  r.Register<LightBeacon>("LightBeacon")
      .Field("frequency", &LightBeacon::frequency)
      .Field("sequence", &LightBeacon::sequence)
      .Operation("TurnOn", &LightBeacon::TurnOn)
      .Operation("TurnOff", &LightBeacon::TurnOff)
      .Operation("ChangeState", &LightBeacon::ChangeState)
      .Operation("DelayedTurnOn", &LightBeacon::DelayedTurnOn)
      .Validate([](LightBeacon& b) -> std::string { return b.frequency > 0 ? "" : "frequency must be > 0"; });
}

void LightBeacon::OnCreate() {
  spriteRenderer = entity().GetComponent<engine::SpriteRenderer>();
  // Decided once here; a successor assigned later does not change how the beacon behaves.
  inSequence = static_cast<bool>(sequence.nextInSequence);
  // Dark from creation, not from the first frame: a primary beacon lights its
  // successor before the first frame, whichever of the two starts first.
  TurnOff();
}

void LightBeacon::OnEnable() {
  // The wait starts again from its full length, not from what was left of it.
  if (turnOnPending_) StartRoutine(DelayedTurnOnCoroutine());
}

void LightBeacon::OnStart() {
  if (inSequence && sequence.primary)
    if (LightBeacon* next = sequence.nextInSequence.Get()) next->TurnOn();
}

void LightBeacon::OnUpdate() {
  if (engine().time().sceneTime > nextStateChangeTime) ChangeState();
}

void LightBeacon::TurnOn() {
  if (engine::SpriteRenderer* s = spriteRenderer.Get()) s->SetEnabled(true);
  currentState = true;
  nextStateChangeTime = static_cast<float>(engine().time().sceneTime) + frequency;
}

void LightBeacon::TurnOff() {
  if (engine::SpriteRenderer* s = spriteRenderer.Get()) s->SetEnabled(false);
  currentState = false;
  nextStateChangeTime = static_cast<float>(engine().time().sceneTime) + frequency;
}

void LightBeacon::ChangeState() {
  // With a frequency of 1 and a successor's delay of 0.2, this beacon goes out about 1 s after
  // lighting and the next lights about 0.2 s later. A dark beacon in a chain does nothing here,
  // however long its deadline has passed, until another call lights it.
  if (currentState) {
    TurnOff();
    if (inSequence)
      if (LightBeacon* next = sequence.nextInSequence.Get()) next->DelayedTurnOn();
  } else if (!inSequence) {
    TurnOn();
  }
}

void LightBeacon::DelayedTurnOn() {
  turnOnPending_ = true;
  StartRoutine(DelayedTurnOnCoroutine());
}

engine::Routine LightBeacon::DelayedTurnOnCoroutine() {
  co_await engine::WaitForSeconds(sequence.delayedTurnOn);
  // Cleared only once the wait is over, so an interrupted wait is still marked as pending.
  turnOnPending_ = false;
  TurnOn();
}

}  // namespace game
