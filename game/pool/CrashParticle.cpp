#include "game/pool/CrashParticle.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleEmitter.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void CrashParticle::Register(engine::Registry& r) {
  r.Register<CrashParticle>("CrashParticle").Validate([](CrashParticle& p) -> std::string {
    return p.entity().GetComponent<engine::ParticleEmitter>() ? "" : "needs a ParticleEmitter on its entity";
  });
}

void CrashParticle::OnCreate() { particleSys = entity().GetComponent<engine::ParticleEmitter>(); }

void CrashParticle::EnterGameplay(const glm::vec3& pos) {
  // Forward straight up: the burst rises.
  transform().SetPositionAndRotation(pos, engine::Transform::LookRotation(glm::vec3(0, 1, 0)));
  if (engine::ParticleEmitter* p = particleSys.Get()) p->Play();
  StartRoutine(ExitGameplayAfterTimeout());
}

void CrashParticle::ExitGameplay() {
  StopAllRoutines();  // a second pending return would take the burst from its next user
  // The emitter is left alone: its burst is over by now.
  if (GameObjectPool* pool = gameObjectPool.Get())
    pool->ReturnCrashParticle(indexInPoolArray);
  else
    engine().Destroy(&entity());  // placed in a scene by hand: nobody to give it back to
}

engine::Routine CrashParticle::ExitGameplayAfterTimeout() {
  co_await engine::WaitForSeconds(lifetime);
  ExitGameplay();
}

}  // namespace game
