#include "game/pool/PlaneSmokeSource.h"

#include "engine/core/Engine.h"
#include "engine/render/ParticleEmitter.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void PlaneSmokeSource::Register(engine::Registry& r) { r.Register<PlaneSmokeSource>("PlaneSmokeSource"); }

void PlaneSmokeSource::OnCreate() { particleSys = entity().GetComponent<engine::ParticleEmitter>(); }

void PlaneSmokeSource::EnterGameplay(const glm::vec3& pos) {
  // The smoke rises: the emitter looks along the world's up axis.
  transform().SetPositionAndRotation(pos, engine::Transform::LookRotation(glm::vec3(0, 1, 0)));
  if (engine::ParticleEmitter* p = particleSys.Get()) p->Play();
}

PlaneSmokeSource* PlaneSmokeSource::PuffOn(GameObjectPool* pool, engine::Transform& at) {
  PlaneSmokeSource* smoke = pool ? pool->PullOutPlaneSmokeSource() : nullptr;
  if (!smoke) return nullptr;
  smoke->EnterGameplay(at.position());
  smoke->transform().SetParent(&at, true);
  return smoke;
}

void PlaneSmokeSource::ExitGameplay() {
  if (engine::ParticleEmitter* p = particleSys.Get()) p->Stop();  // what was emitted lives on
  if (GameObjectPool* pool = gameObjectPool.Get())
    pool->ReturnPlaneSmokeSource(indexInPoolArray);
  else
    engine().Destroy(&entity());  // placed in a scene by hand: nobody to give it back to
}

}  // namespace game
