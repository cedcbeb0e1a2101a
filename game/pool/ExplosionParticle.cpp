#include "game/pool/ExplosionParticle.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleEmitter.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void ExplosionParticle::Register(engine::Registry& r) {
  r.Register<ExplosionParticle>("ExplosionParticle").Validate([](ExplosionParticle& p) -> std::string {
    return p.entity().GetComponent<engine::ParticleEmitter>() ? "" : "needs a ParticleEmitter on its entity";
  });
}

void ExplosionParticle::OnCreate() { particleSys = entity().GetComponent<engine::ParticleEmitter>(); }

void ExplosionParticle::EnterGameplay(const glm::vec3& pos) {
  transform().SetPositionAndRotation(pos, glm::quat(1, 0, 0, 0));
  if (engine::ParticleEmitter* p = particleSys.Get()) p->Play();
  StartRoutine(ExitGameplayAfterTimeout());
}

void ExplosionParticle::ExitGameplay() {
  StopAllRoutines();  // a second pending return would take the burst from its next user
  // The emitter is left alone: its burst is over by now.
  if (GameObjectPool* pool = gameObjectPool.Get())
    pool->ReturnExplosionParticle(indexInPoolArray);
  else
    engine().Destroy(&entity());  // placed in a scene by hand: nobody to give it back to
}

engine::Routine ExplosionParticle::ExitGameplayAfterTimeout() {
  co_await engine::WaitForSeconds(lifetime);
  ExitGameplay();
}

}  // namespace game
