// The launch component every gun of the game fires through, the AI's and the
// ground guns' included: it takes a bullet from the pool and puts it into play.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/pool/Bullet.h"

namespace engine {
class Registry;
}

namespace game {

class GameManager;

class Cannon : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  engine::Handle<Bullet> firedBullet;  // the bullet fired last

  // False, and nothing happens, when the pool has no bullet free.
  bool Fire(const glm::vec3& position, const glm::quat& rotation, float extraSpeed, float extraForwardPosition,
            Bullet::BulletOwner bulletOwner);

  static void Register(engine::Registry& registry);
};

}  // namespace game
