#include "game/pool/Collectable.h"

#include "engine/core/Engine.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void Collectable::Register(engine::Registry& r) { r.Register<Collectable>("Collectable"); }

void Collectable::EnterGameplay(const glm::vec3& worldPosition) { transform().SetPosition(worldPosition); }

void Collectable::ExitGameplay() {
  if (GameObjectPool* pool = gameObjectPool.Get()) pool->ReturnCollectable(indexInPoolArray);
}

}  // namespace game
