// The pooled smoke emitter put into play by smoking planes, parts, bullets, missiles and ground weapons.
// Follows the pool's protocol: parked until EnterGameplay, back home through
// ExitGameplay.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class ParticleEmitter;
class Transform;
class Registry;
}  // namespace engine

namespace game {

class GameObjectPool;

class PlaneSmokeSource : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameObjectPool> gameObjectPool;  // set by the pool that created it; empty when placed by hand
  int indexInPoolArray = -1;                      // set by the pool; -1 until then
  engine::Handle<engine::ParticleEmitter> particleSys;  // on its own entity, found on creation

  void OnCreate() override;

  void EnterGameplay(const glm::vec3& pos);
  void ExitGameplay();

  // A puff where `at` is, following it: one taken from the pool and put into
  // play as its child; null (and no smoke) when none is free.
  static PlaneSmokeSource* PuffOn(GameObjectPool* pool, engine::Transform& at);
};

}  // namespace game
