#include "game/pool/WaterRipple.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/behaviours/Scale.h"
#include "game/behaviours/SpriteTransparency.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void WaterRipple::Register(engine::Registry& r) {
  r.Register<WaterRipple>("WaterRipple")
      .Field("scaleSpeedSpread", &WaterRipple::scaleSpeedSpread)
      .Validate([](WaterRipple& w) -> std::string {
        // Either of them finishing by destroying would take a pooled ripple
        // (or, for the scaler, the pool itself: its parent) out of the game.
        const SpriteTransparency* fade = w.entity().GetComponent<SpriteTransparency>();
        if (!fade) return "needs a SpriteTransparency on its entity";
        if (fade->destroyWhenFinished) return "its SpriteTransparency must not have destroyWhenFinished";
        const Scale* scale = w.entity().GetComponent<Scale>();
        if (!scale) return "needs a Scale on its entity";
        if (scale->destroyParentOnZeroScale) return "its Scale must not have destroyParentOnZeroScale";
        if (!(w.scaleSpeedSpread >= 0 && w.scaleSpeedSpread <= scale->speed))
          return "scaleSpeedSpread must be from 0 to the Scale's speed (" + std::to_string(scale->speed) + "), is " +
                 std::to_string(w.scaleSpeedSpread);
        return "";
      });
}

void WaterRipple::OnCreate() {
  st = entity().GetComponent<SpriteTransparency>();
  sc = entity().GetComponent<Scale>();
  if (const Scale* s = sc.Get()) defaultScaleSpeed = s->speed;
}

void WaterRipple::EnterGameplay(const glm::vec3& pos) {
  // Forward straight up: the ripple lies flat on the water.
  transform().SetPositionAndRotation(pos, engine::Transform::LookRotation(glm::vec3(0, 1, 0)));
  if (SpriteTransparency* fade = st.Get()) fade->Play();
  if (Scale* scale = sc.Get()) {
    scale->speed =
        engine().random().Range(defaultScaleSpeed - scaleSpeedSpread, defaultScaleSpeed + scaleSpeedSpread);
    scale->Play();
  }
  StartRoutine(ExitGameplayAfterTimeout());
}

void WaterRipple::ExitGameplay() {
  StopAllRoutines();  // a second pending return would take the ripple from its next user
  if (SpriteTransparency* fade = st.Get()) fade->Stop();
  if (Scale* scale = sc.Get()) scale->Stop();
  if (GameObjectPool* pool = gameObjectPool.Get())
    pool->ReturnWaterRipple(indexInPoolArray);
  else
    engine().Destroy(&entity());  // placed in a scene by hand: nobody to give it back to
}

engine::Routine WaterRipple::ExitGameplayAfterTimeout() {
  co_await engine::WaitForSeconds(lifetime);
  ExitGameplay();
}

}  // namespace game
