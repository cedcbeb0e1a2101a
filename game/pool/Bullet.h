// One shot of a gun, taken from the pool by the gun and flown straight on.
// Follows the pool's protocol: parked until EnterGameplay, back home through
// ExitGameplay.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class GameObjectPool;

class Bullet : public engine::Component {
 public:
  static void Register(engine::Registry& r);
  enum class BulletOwner { Player = 0, AI = 1 };

  engine::Handle<GameObjectPool> gameObjectPool;  // set by the pool that created it; empty when placed by hand
  int indexInPoolArray = -1;                      // set by the pool; -1 until then

  void EnterGameplay(const glm::vec3& pos, const glm::quat& rot, float extraSpeed, float extraForwardPosition, BulletOwner bulletOwner);
  void ExitGameplay();
};

}  // namespace game
