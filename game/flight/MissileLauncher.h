// The launch component of every missile site and AI launcher: it takes a
// missile from the pool and sends it after its target.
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

class GameManager;
class Missile;

class MissileLauncher : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  engine::Handle<Missile> launchedMissile;  // the missile launched last

  // False, and nothing happens, when the pool has no missile free.
  bool Fire(const glm::vec3& position, const glm::quat& rotation, engine::Entity* launcherOwner,
            engine::Entity* target);

  static void Register(engine::Registry& registry);
};

}  // namespace game
