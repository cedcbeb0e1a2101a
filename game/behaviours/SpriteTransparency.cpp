/*
 * Play sets the opacity to initialAlpha, and each update closes a fraction of the gap to endAlpha
 * until it is within tolerance, then calls Stop.
 */
#include "game/behaviours/SpriteTransparency.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void SpriteTransparency::Register(engine::Registry& r) {
  r.Register<SpriteTransparency>("SpriteTransparency")
      .Field("initialAlpha", &SpriteTransparency::initialAlpha)
      .Field("endAlpha", &SpriteTransparency::endAlpha)
      .Field("speed", &SpriteTransparency::speed)
      .Field("playOnAwake", &SpriteTransparency::playOnAwake)
      .Field("destroyWhenFinished", &SpriteTransparency::destroyWhenFinished)
      .Operation("Play", &SpriteTransparency::Play)
      .Operation("Stop", &SpriteTransparency::Stop);
}

void SpriteTransparency::OnCreate() {
  sr = entity().GetComponent<engine::SpriteRenderer>();
  if (playOnAwake) Play();
}

void SpriteTransparency::Play() {
  running = true;
  alpha = initialAlpha;
}

void SpriteTransparency::Stop() {
  running = false;
  // Applies to a Stop called early as well, so stopping a fade halfway also destroys the entity.
  if (destroyWhenFinished) engine().Destroy(&entity());
}

void SpriteTransparency::OnUpdate() {
  if (!running) return;
  // The clamp keeps a long frame from overshooting. With speed 2 and a 0.1 s frame, f is 0.2: a
  // fade from 1 to 0 goes to 0.8, then 0.64.
  const float f = std::clamp(speed * engine().time().deltaTime, 0.0f, 1.0f);
  alpha += (endAlpha - alpha) * f;
  const bool arrived = std::abs(alpha - endAlpha) <= finishTolerance;
  if (arrived) alpha = endAlpha;
  if (engine::SpriteRenderer* s = sr.Get()) {
    color = s->color;
    color.a = alpha;
    s->color = color;
  }
  if (arrived) Stop();
}

}  // namespace game
