/*
 * Multiplies the scale captured by Begin by a ratio that falls to 1 at a slowing rate; with
 * multiplier 1 it starts at 1.2 and takes about 0.1 s.
 */
#include "game/behaviours/Pulse.h"

#include "engine/core/Engine.h"

namespace game {

void Pulse::Register(engine::Registry& r) {
  r.Register<Pulse>("Pulse").Operation("End", &Pulse::End).Operation("ResetToInitialAndEnd", &Pulse::ResetToInitialAndEnd);
}

void Pulse::OnCreate() { initialScale = transform().localScale(); }

void Pulse::Begin(float defaultPulseMultiplier) {
  scale = transform().localScale();
  speed = startSpeed;
  ratio = defaultPulseMultiplier * startRatio;
  running = true;
}

void Pulse::OnUpdate() {
  if (!running) return;
  const float dt = engine().time().unscaledDeltaTime;
  speed -= dt;
  ratio -= speed * dt;
  if (ratio < 1) {
    // Clamping before the write makes the last frame restore exactly the captured scale.
    ratio = 1;
    running = false;
  }
  transform().SetLocalScale(scale * ratio);
}

void Pulse::End() { running = false; }

void Pulse::ResetToInitialAndEnd() {
  transform().SetLocalScale(initialScale);
  running = false;
}

}  // namespace game
