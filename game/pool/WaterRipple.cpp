#include "game/pool/WaterRipple.h"

#include "engine/core/Engine.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void WaterRipple::Register(engine::Registry& r) { r.Register<WaterRipple>("WaterRipple"); }

void WaterRipple::EnterGameplay(const glm::vec3& pos) {
  // Forward straight up: the ripple lies flat on the water.
  transform().SetPositionAndRotation(pos, engine::Transform::LookRotation(glm::vec3(0, 1, 0)));
}

void WaterRipple::ExitGameplay() {
  if (GameObjectPool* pool = gameObjectPool.Get())
    pool->ReturnWaterRipple(indexInPoolArray);
  else
    engine().Destroy(&entity());  // placed in a scene by hand: nobody to give it back to
}

}  // namespace game
