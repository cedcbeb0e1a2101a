// A one-shot burst where something hit the ground, water or an obstacle: it
// plays its emitter pointing up and goes back to the pool 1.5 s later.
// Follows the pool's protocol: parked until EnterGameplay, back home through
// ExitGameplay.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class ParticleEmitter;
class Registry;
}  // namespace engine

namespace game {

class GameObjectPool;

class CrashParticle : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameObjectPool> gameObjectPool;  // set by the pool that created it; empty when placed by hand
  int indexInPoolArray = -1;                      // set by the pool; -1 until then
  static constexpr float lifetime = 1.5f;         // scaled seconds in play
  engine::Handle<engine::ParticleEmitter> particleSys;  // on this entity, found on creation

  void OnCreate() override;

  void EnterGameplay(const glm::vec3& pos);

 private:
  void ExitGameplay();
  engine::Routine ExitGameplayAfterTimeout();
};

}  // namespace game
