#include "game/pool/Bullet.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/behaviours/MoveForward.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerLocator.h"
#include "game/pool/GameIndependents.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {

GameManager* GameManagerOf(const engine::Handle<GameObjectPool>& pool) {
  const GameObjectPool* p = pool.Get();
  return p ? p->gameManager.Get() : nullptr;
}

}  // namespace

void Bullet::Register(engine::Registry& r) {
  r.Register<Bullet>("Bullet")
      .Field("defaultSpeedPlayer", &Bullet::defaultSpeedPlayer)
      .Field("defaultSpeedAI", &Bullet::defaultSpeedAI)
      .Field("trailTimeImpactMultiplier", &Bullet::trailTimeImpactMultiplier)
      .Field("maxCollisionPlayerDistance", &Bullet::maxCollisionPlayerDistance)
      .Validate([](Bullet& b) -> std::string {
        if (!(b.defaultSpeedPlayer > 0))
          return "defaultSpeedPlayer must be greater than 0, is " + std::to_string(b.defaultSpeedPlayer);
        if (!(b.defaultSpeedAI > 0)) return "defaultSpeedAI must be greater than 0, is " + std::to_string(b.defaultSpeedAI);
        // The stopped trail's time is the trail's time times this; a trail's time must stay above 0.
        if (!(b.trailTimeImpactMultiplier > 0))
          return "trailTimeImpactMultiplier must be greater than 0, is " + std::to_string(b.trailTimeImpactMultiplier);
        return "";
      });
  r.RegisterEnum<BulletOwner>("Bullet.BulletOwner", {{"Player", BulletOwner::Player}, {"AI", BulletOwner::AI}});
}

void Bullet::OnCreate() {
  col = entity().GetComponent<engine::SphereCollider>();
  moveFwd = entity().GetComponent<MoveForward>();
  // Children are not active yet while their parent's creation hooks run.
  mesh = entity().GetComponentInChildren<engine::MeshRenderer>(true);
  trail = entity().GetComponentInChildren<engine::TrailRenderer>(true);
  if (const engine::TrailRenderer* t = trail.Get()) defaultTrailTime = t->time;
  // Its end leaves a smoke puff riding on it: room for that child from the start.
  transform().ReserveChildren(transform().childCount() + 1);
}

void Bullet::EnterGameplay(const glm::vec3& pos, const glm::quat& rot, float extraSpeed, float extraForwardPosition,
                           BulletOwner bulletOwner) {
  if (bulletOwner == BulletOwner::AI) {
    entity().tag = "BulletAI";
    speed = defaultSpeedAI;
  } else {
    entity().tag = "BulletPlayer";
    speed = defaultSpeedPlayer;
  }
  transform().SetPositionAndRotation(pos, rot);
  // Ahead along the direction of travel: against the forward axis.
  transform().Translate(-transform().forward() * extraForwardPosition);
  if (engine::SphereCollider* c = col.Get()) c->SetEnabled(true);
  if (engine::MeshRenderer* m = mesh.Get()) m->SetEnabled(true);
  if (engine::TrailRenderer* t = trail.Get()) {
    t->SetEnabled(true);
    t->time = defaultTrailTime;
    t->Clear();  // no streak from where it was parked
  }
  if (MoveForward* mover = moveFwd.Get()) {
    mover->SetEnabled(true);
    mover->speed = speed + extraSpeed;
  }
  lifetimeRoutine = StartRoutine(LifetimeCoroutine());
}

void Bullet::OnUpdate() {
  engine::SphereCollider* c = col.Get();
  if (!c || !c->enabled()) return;
  const GameManager* gm = GameManagerOf(gameObjectPool);
  const Player* player = gm ? gm->player.Get() : nullptr;
  const PlayerLocator* locator = player ? player->playerLocator.Get() : nullptr;
  if (!locator) return;
  distanceFromPlayer = glm::distance(transform().position(), locator->GetPosition());
  // Far from the player nothing it could hit matters: no more contact tests
  // for the rest of this flight, even if it comes back within range.
  if (distanceFromPlayer > maxCollisionPlayerDistance) c->SetEnabled(false);
}

void Bullet::OnTriggerEnter(engine::Collider& other) {
  // Only a flying bullet stops: once stopped (or out of range) it hits nothing,
  // even a second volume met in the same step.
  const engine::SphereCollider* c = col.Get();
  if (!c || !c->enabled()) return;
  // Compared in place: a tag built as a string for each contact would cost an allocation.
  const std::string& tag = other.entity().tag;
  if (tag == "CollisionPredict" || tag == "Bullet - unset" || tag == "Item") return;
  ImpactSimulation();
}

void Bullet::ImpactSimulation() {
  const GameManager* gm = GameManagerOf(gameObjectPool);
  if (GameIndependents* fx = gm ? gm->gameIndependents.Get() : nullptr) fx->CrashParticleSys(transform().position());
  StopBulletGameplayActions();
  StopRoutine(lifetimeRoutine);  // no air burst after a hit
}

void Bullet::StopBulletGameplayActions() {
  MakeSomeSmoke();
  if (engine::SphereCollider* c = col.Get()) c->SetEnabled(false);
  if (MoveForward* mover = moveFwd.Get()) mover->SetEnabled(false);
  if (engine::MeshRenderer* m = mesh.Get()) m->SetEnabled(false);
  // The trail left behind fades out over this shorter time.
  if (engine::TrailRenderer* t = trail.Get()) t->time = defaultTrailTime * trailTimeImpactMultiplier;
  exitGameplayTimeoutRoutine = StartRoutine(ExitGameplayAfterTimeoutCoroutine());
}

void Bullet::EndOfLifetimeWhileNoImpactBefore() {
  StopBulletGameplayActions();
  // An enemy's bullet bursts audibly; the player's own bursts silently.
  if (entity().tag != "BulletAI") return;
  const GameManager* gm = GameManagerOf(gameObjectPool);
  if (SoundManager* sound = gm ? gm->soundManager.Get() : nullptr) sound->Play(SoundManager::soundId::bulletAirExplo, 1);
}

void Bullet::MakeSomeSmoke() {
  invokedPlaneSmokeSource = PlaneSmokeSource::PuffOn(gameObjectPool.Get(), transform());
  if (!invokedPlaneSmokeSource) return;  // none free: no smoke
  StartRoutine(SmokeLifetimeCoroutine());
}

void Bullet::EndOfSmoke() {
  if (PlaneSmokeSource* smoke = invokedPlaneSmokeSource.Get()) smoke->ExitGameplay();
  // Forgotten at once: the pool may lend it to someone else now.
  invokedPlaneSmokeSource.Reset();
}

void Bullet::ExitGameplay() {
  entity().tag = "Bullet - unset";
  if (engine::TrailRenderer* t = trail.Get()) t->SetEnabled(false);
  if (MoveForward* mover = moveFwd.Get()) mover->SetEnabled(false);
  StopAllRoutines();
  if (GameObjectPool* pool = gameObjectPool.Get()) pool->ReturnBullet(indexInPoolArray);
}

engine::Routine Bullet::LifetimeCoroutine() {
  co_await engine::WaitForSeconds(lifetime);
  EndOfLifetimeWhileNoImpactBefore();
}

engine::Routine Bullet::ExitGameplayAfterTimeoutCoroutine() {
  co_await engine::WaitForSeconds(exitGameplayTimeout);
  ExitGameplay();
}

engine::Routine Bullet::SmokeLifetimeCoroutine() {
  co_await engine::WaitForSeconds(colliderAfterImpactLifetime);
  EndOfSmoke();
}

}  // namespace game
