#include "game/pool/Debris.h"

#include "engine/core/Engine.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void Debris::Register(engine::Registry& r) { r.Register<Debris>("Debris"); }

void Debris::EnterGameplay(const glm::vec3& pos) { transform().SetPosition(pos); }

void Debris::ExitGameplay() {
  if (GameObjectPool* pool = gameObjectPool.Get()) pool->ReturnDebris(indexInPoolArray);
}

}  // namespace game
