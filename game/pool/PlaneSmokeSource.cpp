#include "game/pool/PlaneSmokeSource.h"

#include "engine/core/Engine.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void PlaneSmokeSource::Register(engine::Registry& r) { r.Register<PlaneSmokeSource>("PlaneSmokeSource"); }

void PlaneSmokeSource::EnterGameplay(const glm::vec3& pos) {
  transform().SetPosition(pos);
  // The smoke rises: the emitter looks along the world's up axis.
  transform().SetRotation(engine::Transform::LookRotation(glm::vec3(0, 1, 0)));
}

void PlaneSmokeSource::ExitGameplay() {
  if (GameObjectPool* pool = gameObjectPool.Get())
    pool->ReturnPlaneSmokeSource(indexInPoolArray);
  else
    engine().Destroy(&entity());  // placed in a scene by hand: nobody to give it back to
}

}  // namespace game
