#include "game/pool/ExplosionParticle.h"

#include "engine/core/Engine.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void ExplosionParticle::Register(engine::Registry& r) { r.Register<ExplosionParticle>("ExplosionParticle"); }

void ExplosionParticle::EnterGameplay(const glm::vec3& pos) {
  transform().SetPositionAndRotation(pos, glm::quat(1, 0, 0, 0));
}

void ExplosionParticle::ExitGameplay() {
  if (GameObjectPool* pool = gameObjectPool.Get())
    pool->ReturnExplosionParticle(indexInPoolArray);
  else
    engine().Destroy(&entity());  // placed in a scene by hand: nobody to give it back to
}

}  // namespace game
