#include "game/pool/Bullet.h"

#include "engine/core/Engine.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void Bullet::Register(engine::Registry& r) {
  r.Register<Bullet>("Bullet");
  r.RegisterEnum<BulletOwner>("Bullet.BulletOwner", {{"Player", BulletOwner::Player}, {"AI", BulletOwner::AI}});
}

void Bullet::EnterGameplay(const glm::vec3& pos, const glm::quat& rot, float /*extraSpeed*/,
                           float /*extraForwardPosition*/, BulletOwner bulletOwner) {
  entity().tag = bulletOwner == BulletOwner::Player ? "BulletPlayer" : "BulletAI";
  transform().SetPositionAndRotation(pos, rot);
}

void Bullet::ExitGameplay() {
  entity().tag = "Bullet - unset";
  if (GameObjectPool* pool = gameObjectPool.Get()) pool->ReturnBullet(indexInPoolArray);
}

}  // namespace game
