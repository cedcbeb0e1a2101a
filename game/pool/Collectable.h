// A gem worth one credit. A shot-down free plane drops one at its crash point,
// where it lasts five seconds; placeholders on the world's tiles hold one each
// until it is picked up. Picked up (or expired) it plays the shrink-and-rise
// animation and goes home 1.5 s later.
// Follows the pool's protocol: parked until EnterGameplay, back home through
// ExitGameplay.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class ParticleEmitter;
class Registry;
class SphereCollider;
}  // namespace engine

namespace game {

class CollectablePlaceholder;
class GameObjectPool;
class ItemPickupEffect;
class Levitate;
class Rotate;

class Collectable : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameObjectPool> gameObjectPool;  // set by the pool that created it; empty when placed by hand
  int indexInPoolArray = -1;                      // set by the pool; -1 until then
  glm::vec3 pooledHomePosition{0.0f};            // parking place, local to the pool's entity
  glm::vec4 pickupFxColor{1.0f};                  // the screen flash on pickup
  static constexpr float lifetimeAfterPickupAnimation = 1.5f;  // from pickup or expiry to the pool
  static constexpr float droppedLifetime = 5.0f;  // a dropped gem's time before it expires
  bool unavailable = false;                       // picked up or expired
  glm::vec3 initialScale{1.0f};
  engine::Handle<CollectablePlaceholder> parentPlaceholder;  // none for a dropped gem
  engine::Handle<engine::SphereCollider> spCollider;         // on this entity
  engine::Handle<ItemPickupEffect> itemPickupEffect;         // on this entity
  engine::Handle<Rotate> rot;                                // spin
  engine::Handle<Levitate> lev;                              // bobbing
  engine::Handle<engine::ParticleEmitter> particleSys;       // sparkle; its entity is inactive while parked

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // On the placeholder when one is given (no time limit), else at the world
  // position for five seconds.
  void EnterGameplay(CollectablePlaceholder* collectablePlaceholder, const glm::vec3& worldPosition);
  // Reset and back to the pool; a gem not in play is left alone.
  void ExitGameplay();

 private:
  void SetColliderState(bool enabled);
  void StopSparkle();
  engine::Routine LimitedLifetimeCoroutine();
  engine::Routine ExitGameplayAfterTimeout();
};

}  // namespace game
