/*
 * Runs one stay in play through routines and cached handles. EnterGameplay places the entity,
 * starts the canopy's growth, and launches the life timer and the spin slow-down. Two paths lead
 * home: a pickup waits out a fixed timeout, while the end of life starts the canopy's shrinking,
 * and the canopy then calls ExitGameplay itself. That method undoes what the stay changed before
 * it hands the index back to the pool. The flag `unavailable` is shared with the canopy model,
 * which sets it on landing.
 */
#include "game/pool/Parachute.h"

#include <cmath>
#include <string>

#include <glm/gtx/compatibility.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/app/ScreenFader.h"
#include "game/behaviours/Rotate.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/ItemPickupEffect.h"
#include "game/pool/ParachuteModelTransform.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"

namespace game {

void Parachute::Register(engine::Registry& r) {
  r.Register<Parachute>("Parachute")
      .Field("lifetime", &Parachute::lifetime)
      .Validate([](Parachute& p) -> std::string {
        if (!(std::isfinite(p.lifetime) && p.lifetime > 0))
          return "lifetime must be a number of seconds greater than 0, is " + std::to_string(p.lifetime);
        const engine::Entity& e = p.entity();
        if (!e.GetComponentInChildren<engine::SphereCollider>(true))
          return "its entity or a child needs a SphereCollider (what the player's plane touches)";
        if (!e.GetComponent<ItemPickupEffect>()) return "its entity needs an ItemPickupEffect";
        if (!e.GetComponentInChildren<ParachuteModelTransform>(true))
          return "a child needs a ParachuteModelTransform (the canopy model)";
        if (!e.GetComponentInChildren<engine::MeshRenderer>(true)) return "its entity or a child needs a MeshRenderer";
        if (!e.GetComponentInChildren<Rotate>(true)) return "its entity or a child needs a Rotate (the spinner)";
        return ItemPickupEffect::CheckTaggedItem(e);
      });
}

// Scale and spin speed are read here, before any stay has altered them, because ExitGameplay
// restores from these copies. Read during play, speedZ could be the sped-up value.
void Parachute::OnCreate() {
  std::vector<engine::SphereCollider*> found;
  entity().GetComponentsInChildren(found, true);
  spColliders.assign(found.begin(), found.end());
  itemPickupEffect = entity().GetComponent<ItemPickupEffect>();
  pmt = entity().GetComponentInChildren<ParachuteModelTransform>(true);
  meshRenderer = entity().GetComponentInChildren<engine::MeshRenderer>(true);
  rot = entity().GetComponentInChildren<Rotate>(true);
  initialScale = transform().localScale();
  if (const Rotate* spinner = rot.Get()) initialRotationSpeedZ = spinner->speedZ;
}

// The colliders go off before Life starts, since Life is what turns them on again. `unavailable`
// must be cleared here: a previous stay ends with it set.
void Parachute::EnterGameplay(const glm::vec3& pos) {
  transform().SetPositionAndRotation(pos, glm::quat(1, 0, 0, 0));
  if (Rotate* spinner = rot.Get()) spinner->SetEnabled(true);
  if (ParachuteModelTransform* model = pmt.Get()) model->Play(ParachuteModelTransform::state::appear);
  unavailable = false;
  SetCollidersEnabled(false);
  lifeRoutine_ = StartRoutine(Life());
  StartRoutine(RotationControllerCoroutine());
}

void Parachute::SetCollidersEnabled(bool enabled) {
  for (i = 0; i < static_cast<int>(spColliders.size()); ++i)
    if (engine::SphereCollider* c = spColliders[static_cast<size_t>(i)].Get()) c->SetEnabled(enabled);
}

// With a lifetime of 8 the waits are 1 and 7 seconds. The end only starts the shrinking; the
// return to the pool comes later, from the canopy model.
engine::Routine Parachute::Life() {
  co_await engine::WaitForSeconds(pickupAvailableAfter);
  SetCollidersEnabled(true);
  co_await engine::WaitForSeconds(lifetime - pickupAvailableAfter);
  EndOfLifetime();
}

// t grows by 0.75 per second, so the slow-down takes about 1.33 seconds. For a normal speedZ of 20
// the spinner gets 200 at t = 0, 110 at t = 0.5 and 20 at t = 1.
engine::Routine Parachute::RotationControllerCoroutine() {
  t = 0;
  while (t <= 1) {
    if (Rotate* spinner = rot.Get()) {
      spinner->speedZ = glm::lerp(initialRotationSpeedZ * rotationSpeedUp, initialRotationSpeedZ, t);
      spinner->SetLocalRotationVectorFromInspectorValues();
    }
    co_await engine::NextFrame();
    t += engine().time().deltaTime * rotationSpeedUpRelease;
  }
}

void Parachute::OnTriggerEnter(engine::Collider& other) {
  const GameObjectPool* pool = gameObjectPool.Get();
  if (!pool || !pool->IsParachuteInGame(indexInPoolArray) || unavailable || other.entity().tag != "Player" ||
      !Game::playerAlive)
    return;
  // Set before the reward is given, so a second contact, for example through another of the
  // colliders, cannot grant a second life.
  unavailable = true;
  GameManager* gm = pool->gameManager.Get();
  if (gm) gm->ParachutePickUp();
  if (ScreenFader* f = gm ? gm->SceneScreenFader() : nullptr) f->FadeScreenIn(ScreenFader::white, false, false);
  if (ItemPickupEffect* fx = itemPickupEffect.Get()) fx->Play(false);
  StartRoutine(ExitGameplayAfterTimeout());
}

engine::Routine Parachute::ExitGameplayAfterTimeout() {
  // Without this the life could run out during the pickup animation and start the canopy's
  // shrinking on top of it.
  StopRoutine(lifeRoutine_);
  co_await engine::WaitForSeconds(lifetimeAfterPickupAnimation);
  ExitGameplay();
}

// The colliders stay on while the canopy shrinks; the flag alone turns a late touch away in
// OnTriggerEnter.
void Parachute::EndOfLifetime() {
  unavailable = true;
  if (ParachuteModelTransform* model = pmt.Get()) model->Play(ParachuteModelTransform::state::disappear);
}

// Reached from the pickup timeout and from the canopy model's update. Without a pool the reset
// still runs, and the entity stays where it is.
void Parachute::ExitGameplay() {
  GameObjectPool* pool = gameObjectPool.Get();
  // A stale call (a pickup's timeout after the call-back already sent it home)
  // must not park a parachute that is in play again for someone else.
  if (pool && !pool->IsParachuteInGame(indexInPoolArray)) return;
  // Every routine, not only the life: a pending pickup timeout or spin-down
  // would otherwise reach into the next appearance.
  StopAllRoutines();
  SetCollidersEnabled(false);
  transform().SetLocalScale(initialScale);
  if (Rotate* spinner = rot.Get()) {
    spinner->SetEnabled(false);
    spinner->speedZ = initialRotationSpeedZ;
    spinner->SetLocalRotationVectorFromInspectorValues();
    spinner->SetRotationToDefault();
  }
  if (ParachuteModelTransform* model = pmt.Get()) model->StopAndResetToInitial();
  if (engine::MeshRenderer* m = meshRenderer.Get()) m->SetEnabled(true);
  // Last, so that the next user of this index gets a parachute already reset.
  if (pool) pool->ReturnParachute(indexInPoolArray);
}

}  // namespace game
