/*
 * Launches a missile borrowed from the pool that gameManager leads to, handing it the launcher's
 * owner and the target as it enters play.
 */
#include "game/flight/MissileLauncher.h"

#include "engine/core/Registry.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/Missile.h"
#include "game/progress/GameManager.h"

namespace game {

bool MissileLauncher::Fire(const glm::vec3& position, const glm::quat& rotation, engine::Entity* launcherOwner,
                           engine::Entity* target) {
  GameManager* gm = gameManager.Get();
  GameObjectPool* pool = gm ? gm->gameObjectPool.Get() : nullptr;
  Missile* missile = pool ? pool->PullOutMissile() : nullptr;
  // A missing manager, a missing pool and an empty pool all end here, before launchedMissile is
  // touched, so it keeps the previous launch.
  if (!missile) return false;
  launchedMissile = missile;
  missile->EnterGameplay(position, rotation, launcherOwner, target);
  return true;
}

void MissileLauncher::Register(engine::Registry& r) {
  r.Register<MissileLauncher>("MissileLauncher").Field("gameManager", &MissileLauncher::gameManager);
}

}  // namespace game
