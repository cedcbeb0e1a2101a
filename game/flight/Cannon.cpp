/*
 * Launches a bullet borrowed from the pool that gameManager leads to, placing it with the caller's
 * position, rotation and extra speed.
 */
#include "game/flight/Cannon.h"

#include "engine/core/Registry.h"
#include "game/pool/GameObjectPool.h"
#include "game/progress/GameManager.h"

namespace game {

bool Cannon::Fire(const glm::vec3& position, const glm::quat& rotation, float extraSpeed, float extraForwardPosition,
                  Bullet::BulletOwner bulletOwner) {
  GameManager* gm = gameManager.Get();
  GameObjectPool* pool = gm ? gm->gameObjectPool.Get() : nullptr;
  Bullet* bullet = pool ? pool->PullOutBullet() : nullptr;
  // A missing manager, a missing pool and an empty pool all end here, with firedBullet still
  // naming the earlier shot.
  if (!bullet) return false;
  firedBullet = bullet;
  bullet->EnterGameplay(position, rotation, extraSpeed, extraForwardPosition, bulletOwner);
  return true;
}

void Cannon::Register(engine::Registry& r) {
  r.Register<Cannon>("Cannon").Field("gameManager", &Cannon::gameManager);
}

}  // namespace game
