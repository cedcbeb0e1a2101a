/*
 * Takes a pooled gem from EnterGameplay, which shows it and switches its collider on, to
 * ExitGameplay, which restores it and hands it back. In between, the player's touch or, for a gem
 * without a placeholder, the drop timer marks it unavailable and starts the animation and the
 * delayed return. The other methods rely on the handles and scale stored by OnCreate.
 */
#include "game/pool/Collectable.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEmitter.h"
#include "game/app/ScreenFader.h"
#include "game/behaviours/Levitate.h"
#include "game/behaviours/Rotate.h"
#include "game/pool/CollectablePlaceholder.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/ItemPickupEffect.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"

namespace game {

void Collectable::Register(engine::Registry& r) {
  r.Register<Collectable>("Collectable")
      .Field("pickupFxColor", &Collectable::pickupFxColor)
      .Validate([](Collectable& c) -> std::string {
        const engine::Entity& e = c.entity();
        if (!e.GetComponent<engine::SphereCollider>()) return "its entity needs a SphereCollider (what the player touches)";
        if (!e.GetComponent<ItemPickupEffect>()) return "its entity needs an ItemPickupEffect";
        if (!e.GetComponentInChildren<Rotate>(true)) return "its entity or a child needs a Rotate (the spin)";
        if (!e.GetComponentInChildren<Levitate>(true)) return "its entity or a child needs a Levitate (the bobbing)";
        if (!e.GetComponentInChildren<engine::ParticleEmitter>(true))
          return "its entity or a child needs a ParticleEmitter (the sparkle)";
        return ItemPickupEffect::CheckTaggedItem(e);
      });
}

void Collectable::OnCreate() {
  spCollider = entity().GetComponent<engine::SphereCollider>();
  itemPickupEffect = entity().GetComponent<ItemPickupEffect>();
  // The true argument takes in inactive children as well: they are not active yet while the
  // parent's creation hooks run.
  rot = entity().GetComponentInChildren<Rotate>(true);
  lev = entity().GetComponentInChildren<Levitate>(true);
  particleSys = entity().GetComponentInChildren<engine::ParticleEmitter>(true);
  if (engine::ParticleEmitter* p = particleSys.Get()) p->entity().SetActive(false);
  // Taken before any animation has shrunk the gem; ExitGameplay puts it back.
  initialScale = transform().localScale();
}

void Collectable::EnterGameplay(CollectablePlaceholder* collectablePlaceholder, const glm::vec3& worldPosition) {
  if (collectablePlaceholder) {
    // It travels with its placeholder (and the placeholder's tile), for good.
    parentPlaceholder = collectablePlaceholder;
    transform().SetParent(&collectablePlaceholder->transform(), false);
    transform().SetLocalPosition(glm::vec3(0.0f));
  } else {
    parentPlaceholder.Reset();
    transform().SetPosition(worldPosition);
    StartRoutine(LimitedLifetimeCoroutine());
  }
  // Identity, w first, and set after the parenting so that a turned tile does not tilt the gem.
  transform().SetRotation(glm::quat(1, 0, 0, 0));
  if (Rotate* r = rot.Get()) r->SetEnabled(true);
  if (Levitate* l = lev.Get()) l->SetEnabled(true);
  if (engine::ParticleEmitter* p = particleSys.Get()) {
    p->entity().SetActive(true);
    if (!p->isPlaying()) p->Play();
  }
  // Still true from the last pickup or expiry, as ExitGameplay leaves it; without this
  // OnTriggerEnter would turn away every touch.
  unavailable = false;
  SetColliderState(true);
}

void Collectable::SetColliderState(bool enabled) {
  if (engine::SphereCollider* c = spCollider.Get()) c->SetEnabled(enabled);
}

void Collectable::StopSparkle() {
  engine::ParticleEmitter* p = particleSys.Get();
  if (p && p->isPlaying()) {
    p->Stop();
    p->Clear();
  }
}

// Runs only for a gem without a placeholder. The return adds its own wait, so an untouched gem is
// back in the pool after 5 + 1.5 = 6.5 s.
engine::Routine Collectable::LimitedLifetimeCoroutine() {
  co_await engine::WaitForSeconds(droppedLifetime);
  // Expired: the pickup's animation, without credit, flash or sound.
  unavailable = true;
  if (ItemPickupEffect* fx = itemPickupEffect.Get()) fx->Play(false);
  StopSparkle();
  StartRoutine(ExitGameplayAfterTimeout());
}

// The collider stays on during the closing animation, so unavailable is what keeps a second touch
// from earning a second credit. A gem without a pool cannot be picked up.
void Collectable::OnTriggerEnter(engine::Collider& other) {
  const GameObjectPool* pool = gameObjectPool.Get();
  if (!pool || !pool->IsCollectableInGame(indexInPoolArray) || unavailable || other.entity().tag != "Player" ||
      !Game::playerAlive)
    return;
  unavailable = true;
  GameManager* gm = pool->gameManager.Get();
  if (gm) gm->CollectablePickUp();
  if (ScreenFader* f = gm ? gm->SceneScreenFader() : nullptr) f->FadeScreenIn(pickupFxColor, false, false);
  if (ItemPickupEffect* fx = itemPickupEffect.Get()) fx->Play(false);
  StopSparkle();
  if (CollectablePlaceholder* placeholder = parentPlaceholder.Get()) {
    // Told now, not at the return, so the kill count stored is that of the pickup: taken at 7
    // kills, the place can fill again once the count is 8.
    placeholder->ItemPickedUpFromThisPlaceholder();
    // Its last 1.5 s are its own: a tile hidden meanwhile would stop them and
    // keep the gem out of the pool for good.
    if (pool) transform().SetParent(&pool->entity().transform(), true);
  }
  StartRoutine(ExitGameplayAfterTimeout());
}

engine::Routine Collectable::ExitGameplayAfterTimeout() {
  co_await engine::WaitForSeconds(lifetimeAfterPickupAnimation);
  ExitGameplay();
}

void Collectable::ExitGameplay() {
  GameObjectPool* pool = gameObjectPool.Get();
  // A stale call must not park a gem that is in play again for someone else.
  if (pool && !pool->IsCollectableInGame(indexInPoolArray)) return;
  parentPlaceholder.Reset();
  SetColliderState(false);
  transform().SetLocalScale(initialScale);
  if (Rotate* r = rot.Get()) {
    r->SetEnabled(false);
    r->SetRotationToDefault();
  }
  if (Levitate* l = lev.Get()) {
    l->SetEnabled(false);
    l->SetLocalPositionToDefault();
  }
  StopSparkle();
  if (engine::ParticleEmitter* p = particleSys.Get()) p->entity().SetActive(false);
  // Also ends a drop timer still waiting: a gem touched at 2 s goes home at 3.5 s, and the timer
  // due at 5 s would otherwise cut into its next use.
  StopAllRoutines();
  if (pool) pool->ReturnCollectable(indexInPoolArray);
}

}  // namespace game
