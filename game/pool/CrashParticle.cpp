#include "game/pool/CrashParticle.h"

#include "engine/core/Engine.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void CrashParticle::Register(engine::Registry& r) { r.Register<CrashParticle>("CrashParticle"); }

void CrashParticle::EnterGameplay(const glm::vec3& pos) {
  // Forward straight up: the burst rises.
  transform().SetPositionAndRotation(pos, engine::Transform::LookRotation(glm::vec3(0, 1, 0)));
}

void CrashParticle::ExitGameplay() {
  if (GameObjectPool* pool = gameObjectPool.Get())
    pool->ReturnCrashParticle(indexInPoolArray);
  else
    engine().Destroy(&entity());  // placed in a scene by hand: nobody to give it back to
}

}  // namespace game
