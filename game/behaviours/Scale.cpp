#include "game/behaviours/Scale.h"

#include "engine/core/Engine.h"

namespace game {

void Scale::Register(engine::Registry& r) {
  r.Register<Scale>("Scale")
      .Field("speed", &Scale::speed)
      .Field("release", &Scale::release)
      .Field("playOnAwake", &Scale::playOnAwake)
      .Field("destroyParentOnZeroScale", &Scale::destroyParentOnZeroScale)
      .Operation("Play", &Scale::Play)
      .Operation("Stop", &Scale::Stop);
}

void Scale::OnCreate() {
  initialScale = transform().localScale();
  if (playOnAwake) Play();
}

void Scale::Play() {
  ratio = 1;
  running = true;
}

void Scale::Stop() { running = false; }

void Scale::OnUpdate() {
  if (!running) return;
  const float dt = engine().time().deltaTime;
  speed -= release * dt;
  ratio += speed * dt;
  if (ratio > 0) {
    transform().SetLocalScale(initialScale * ratio);
  } else if (destroyParentOnZeroScale) {
    // The last positive scale stays until the parent goes. Without a parent
    // there is nothing to destroy, and the entity itself is not ours to remove.
    if (engine::Transform* parent = transform().parent()) engine().Destroy(&parent->entity());
  }
}

}  // namespace game
