#include "game/pool/Missile.h"

#include "engine/core/Engine.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void Missile::Register(engine::Registry& r) { r.Register<Missile>("Missile"); }

void Missile::EnterGameplay(const glm::vec3& pos, const glm::quat& rot, engine::Entity* /*launcherOwner*/,
                            engine::Entity* /*target*/) {
  transform().SetPositionAndRotation(pos, rot);
}

void Missile::ExitGameplay() {
  if (GameObjectPool* pool = gameObjectPool.Get()) pool->ReturnMissile(indexInPoolArray);
}

}  // namespace game
