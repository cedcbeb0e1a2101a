/*
 * Hands one registry to the static Register of each component kind, so a kind becomes known to it
 * only through its line here. A new pooled kind needs both its include and its call.
 */
#include "game/pool/RegisterPool.h"

#include "engine/core/Registry.h"
#include "game/behaviours/RegisterBehaviours.h"
#include "game/pool/Bullet.h"
#include "game/pool/Collectable.h"
#include "game/pool/CollectablePlaceholder.h"
#include "game/pool/CrashParticle.h"
#include "game/pool/Debris.h"
#include "game/pool/ExplosionParticle.h"
#include "game/pool/GameIndependents.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/Missile.h"
#include "game/pool/ItemPickupEffect.h"
#include "game/pool/Parachute.h"
#include "game/pool/ParachuteModelTransform.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/pool/WaterRipple.h"
#include "game/sound/RegisterSound.h"

namespace game {

void RegisterPool(engine::Registry& r) {
  GameObjectPool::Register(r);
  Bullet::Register(r);
  Debris::Register(r);
  Missile::Register(r);
  WaterRipple::Register(r);
  Parachute::Register(r);
  ParachuteModelTransform::Register(r);
  Collectable::Register(r);
  CollectablePlaceholder::Register(r);
  ItemPickupEffect::Register(r);
  CrashParticle::Register(r);
  ExplosionParticle::Register(r);
  PlaneSmokeSource::Register(r);
  GameIndependents::Register(r);
}

// Already includes RegisterPool; calling both on the same registry would register every pool type
// twice.
void RegisterSoundBehavioursPool(engine::Registry& r) {
  RegisterSound(r);
  RegisterBehaviours(r);
  RegisterPool(r);
}

}  // namespace game
