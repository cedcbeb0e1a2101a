/*
 * Plays one-off effects at a point in the world with objects borrowed from the game manager's
 * pool. Each call looks the pool up afresh, pulls an object, keeps a handle to it and starts it
 * with EnterGameplay. With no manager, pool or free object the effect is left out silently.
 */
#include "game/pool/GameIndependents.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/pool/CrashParticle.h"
#include "game/pool/Debris.h"
#include "game/pool/ExplosionParticle.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/WaterRipple.h"
#include "game/progress/GameManager.h"

namespace game {

void GameIndependents::Register(engine::Registry& r) {
  r.Register<GameIndependents>("GameIndependents")
      .Field("gameManager", &GameIndependents::gameManager)
      .Validate([](GameIndependents& g) -> std::string {
        return g.gameManager ? "" : "gameManager must be set (the way to the object pool)";
      });
}

void GameIndependents::OnStart() {
  const GameObjectPool* pool = Pool();
  // The floor of 0 keeps a negative count from turning into a huge size_t.
  explosionDebris.assign(pool ? static_cast<size_t>(std::max(0, pool->debrisCount)) : 0, {});
}

GameObjectPool* GameIndependents::Pool() const {
  const GameManager* gm = gameManager.Get();
  return gm ? gm->gameObjectPool.Get() : nullptr;
}

void GameIndependents::DebrisExplosion(const glm::vec3& position, int particles) {
  GameObjectPool* pool = Pool();
  // Never past the array: it is empty until the first frame, and a caller may
  // ask for more pieces than the pool has.
  const int n = std::min(particles, static_cast<int>(explosionDebris.size()));
  // Slots are refilled from 0 at each explosion; pieces of an earlier one still go home by their
  // own timers. Asked for 20 with 12 slots, it flings at most 12.
  for (i = 0; i < n; ++i) {
    Debris* d = pool ? pool->PullOutDebris() : nullptr;
    explosionDebris[static_cast<size_t>(i)] = d;
    if (d) d->EnterGameplay(position);
  }
}

void GameIndependents::ExplosionParticleSys(const glm::vec3& worldPosition) {
  GameObjectPool* pool = Pool();
  ExplosionParticle* p = pool ? pool->PullOutExplosionParticle() : nullptr;
  invokedExplosionParticle = p;
  if (p) p->EnterGameplay(worldPosition);
}

void GameIndependents::CrashParticleSys(const glm::vec3& worldPosition) {
  GameObjectPool* pool = Pool();
  CrashParticle* p = pool ? pool->PullOutCrashParticle() : nullptr;
  invokedCrashParticle = p;
  if (p) p->EnterGameplay(worldPosition);
}

void GameIndependents::WaterRippleEffect(const glm::vec3& worldPosition) {
  GameObjectPool* pool = Pool();
  WaterRipple* w = pool ? pool->PullOutWaterRipple() : nullptr;
  invokedWaterRipple = w;
  if (!w) return;
  // Only x and z come from the caller, so the ripple lies at the water surface whatever height was
  // passed in.
  vec = glm::vec3(worldPosition.x, waterSurfaceY, worldPosition.z);
  w->EnterGameplay(vec);
}

}  // namespace game
