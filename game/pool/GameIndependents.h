// The one way the rest of the game asks for short effects: a debris explosion,
// an explosion burst, a crash burst and a ripple on the water. Each is taken
// from the object pool through the game manager and shows only if the pool
// had one free.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}  // namespace engine

namespace game {

class CrashParticle;
class Debris;
class GameObjectPool;
class ExplosionParticle;
class GameManager;
class WaterRipple;

class GameIndependents : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameManager> gameManager;          // set in the scene, checked at load
  std::vector<engine::Handle<Debris>> explosionDebris;  // the last explosion's pieces; none where the pool had none
  int i = 0;                                        // scratch loop index
  glm::vec3 vec{0.0f};                              // scratch position
  engine::Handle<ExplosionParticle> invokedExplosionParticle;  // the last one used
  engine::Handle<CrashParticle> invokedCrashParticle;          // the last one used
  engine::Handle<WaterRipple> invokedWaterRipple;              // the last one used
  static constexpr float waterSurfaceY = -11.0f;  // where every ripple lies, whatever height it was asked at

  void OnStart() override;

  // Up to `particles` pieces, no more than the pool's debrisCount.
  void DebrisExplosion(const glm::vec3& position, int particles);
  void ExplosionParticleSys(const glm::vec3& worldPosition);
  void CrashParticleSys(const glm::vec3& worldPosition);
  void WaterRippleEffect(const glm::vec3& worldPosition);

 private:
  GameObjectPool* Pool() const;
};

}  // namespace game
