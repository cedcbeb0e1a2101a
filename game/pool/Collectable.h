// A gem worth one credit, dropped by planes or waiting on a placeholder of the world.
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

class Collectable : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameObjectPool> gameObjectPool;  // set by the pool that created it; empty when placed by hand
  int indexInPoolArray = -1;                      // set by the pool; -1 until then
  glm::vec3 pooledHomePosition{0.0f};            // parking place, local to the pool's entity
  // The placeholder argument comes with the world's gem placeholders.
  void EnterGameplay(const glm::vec3& worldPosition);
  void ExitGameplay();
};

}  // namespace game
