#include "game/pool/Missile.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TrailRenderer.h"
#include "game/behaviours/IgnoreCollision.h"
#include "game/behaviours/MoveForward.h"
#include "game/pool/GameIndependents.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {

GameManager* GameManagerOf(const engine::Handle<GameObjectPool>& pool) {
  const GameObjectPool* p = pool.Get();
  return p ? p->gameManager.Get() : nullptr;
}

std::string CheckAtLeastZero(float v, const char* name) {
  if (std::isfinite(v) && v >= 0) return "";
  return std::string(name) + " must be a number of seconds, 0 or more, is " + std::to_string(v);
}

std::string CheckAboveZero(float v, const char* name) {
  if (std::isfinite(v) && v > 0) return "";
  return std::string(name) + " must be greater than 0, is " + std::to_string(v);
}

// What the missile takes on creation must come with its template.
std::string CheckTemplate(const Missile& m) {
  const engine::Entity& e = m.entity();
  if (e.tag != "Missile")
    return "its entity must be tagged \"Missile\" (planes know a missile by it), is " + engine::Excerpt(e.tag);
  if (!e.GetComponent<engine::SphereCollider>()) return "its entity needs a SphereCollider (the missile's trigger)";
  if (!e.GetComponent<IgnoreCollision>()) return "its entity needs an IgnoreCollision (to pass through its launcher)";
  if (!e.GetComponent<MoveForward>()) return "its entity needs a MoveForward (its speed)";
  if (!e.GetComponentInChildren<engine::MeshRenderer>(true)) return "its entity or a child needs a MeshRenderer";
  if (!e.GetComponentInChildren<engine::TrailRenderer>(true)) return "its entity or a child needs a TrailRenderer";
  if (!e.GetComponentInChildren<engine::ParticleEmitter>(true))
    return "its entity or a child needs a ParticleEmitter (the exhaust)";
  return "";
}

}  // namespace

void Missile::Register(engine::Registry& r) {
  r.Register<Missile>("Missile")
      .Field("fuelLifetime", &Missile::fuelLifetime)
      .Field("safeDestroyLifetime", &Missile::safeDestroyLifetime)
      .Field("homingRatio", &Missile::homingRatio)
      .Field("delayBeforeHoming", &Missile::delayBeforeHoming)
      .Field("closeToTargetDistance", &Missile::closeToTargetDistance)
      .Field("visualDistance", &Missile::visualDistance)
      .Validate([](Missile& m) -> std::string {
        for (const std::string& problem :
             {CheckAtLeastZero(m.fuelLifetime, "fuelLifetime"),
              CheckAtLeastZero(m.safeDestroyLifetime, "safeDestroyLifetime"),
              CheckAtLeastZero(m.delayBeforeHoming, "delayBeforeHoming"), CheckAboveZero(m.homingRatio, "homingRatio"),
              CheckAboveZero(m.closeToTargetDistance, "closeToTargetDistance"),
              CheckAboveZero(m.visualDistance, "visualDistance"), CheckTemplate(m)})
          if (!problem.empty()) return problem;
        return "";
      });
}

void Missile::OnCreate() {
  col = entity().GetComponent<engine::SphereCollider>();
  ic = entity().GetComponent<IgnoreCollision>();
  moveFwd = entity().GetComponent<MoveForward>();
  // Children are not active yet while their parent's creation hooks run.
  mesh = entity().GetComponentInChildren<engine::MeshRenderer>(true);
  trail = entity().GetComponentInChildren<engine::TrailRenderer>(true);
  particleSys = entity().GetComponentInChildren<engine::ParticleEmitter>(true);
  if (const engine::TrailRenderer* t = trail.Get()) defaultTrailTime = t->time;
  // Its end leaves a smoke puff riding on it: room for that child from the start.
  transform().ReserveChildren(transform().childCount() + 1);
}

void Missile::EnterGameplay(const glm::vec3& pos, const glm::quat& rot, engine::Entity* launcherOwner,
                            engine::Entity* target) {
  if (IgnoreCollision* ignore = ic.Get()) {
    // The launcher's own entity only, not its children; kept in place so a
    // launch allocates nothing once the list has grown.
    ignore->ignoreList.clear();
    if (launcherOwner)
      for (const auto& c : launcherOwner->components())
        if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(c.get())) ignore->ignoreList.emplace_back(capsule);
    ignore->Initialize();
  }
  transform().SetPositionAndRotation(pos, rot);
  if (engine::SphereCollider* c = col.Get()) c->SetEnabled(true);
  if (engine::MeshRenderer* m = mesh.Get()) m->SetEnabled(true);
  if (engine::TrailRenderer* t = trail.Get()) {
    t->SetEnabled(true);
    t->time = defaultTrailTime;
    t->Clear();  // no streak from where it was parked
  }
  if (engine::ParticleEmitter* p = particleSys.Get()) p->Play();
  if (MoveForward* mover = moveFwd.Get()) mover->SetEnabled(true);
  targetObject = target;
  enterGameplayTime = static_cast<float>(engine().time().time);
  currentFall = 0;
  lifetimeRoutine = StartRoutine(LifetimeCoroutine());
}

void Missile::OnUpdate() {
  const GameObjectPool* pool = gameObjectPool.Get();
  if (!pool || !pool->IsMissileInGame(indexInPoolArray) || !targetObject || !Game::playerAlive) return;
  // An exploded missile is only a fading trail: it neither turns nor warns.
  if (exitingGameplay) return;
  const float now = static_cast<float>(engine().time().time);
  if (!(now > enterGameplayTime + delayBeforeHoming)) return;
  AdjustDirectionToTarget(now > enterGameplayTime + fuelLifetime);
  if (IsCloseToTarget()) {
    alertFrame_ = engine().time().frameCount + 1;
    if (GameManager* gm = GameManagerOf(gameObjectPool)) gm->DangerAlertTrigger();
  }
}

void Missile::AdjustDirectionToTarget(bool fall) {
  const engine::Entity* target = targetObject.Get();
  if (!target) return;
  // The forward axis points from nose to tail: away from the target, so that
  // the missile travels towards it.
  const glm::vec3 d = transform().position() - target->transform().position();
  const glm::quat q = engine::Transform::LookRotation(d, glm::vec3(0, 0, 1));
  // Only the heading of the look rotation is kept (its x goes, its z is the fall term).
  lookToTargetRotation = glm::quat(q.w, 0.0f, q.y, currentFall);
  const float dt = engine().time().deltaTime;
  if (fall) currentFall += dt * noFuelFallRatio;
  const float t = std::clamp(dt * homingRatio, 0.0f, 1.0f);
  const float length = glm::length(lookToTargetRotation);
  if (!(length > 1e-6f)) return;
  transform().SetRotation(glm::normalize(glm::slerp(transform().rotation(), lookToTargetRotation / length, t)));
}

bool Missile::IsCloseToTarget() const {
  const engine::Entity* target = targetObject.Get();
  return target && glm::distance(transform().position(), target->transform().position()) < closeToTargetDistance;
}

bool Missile::IsVisualyCloseToTarget() const {
  const engine::Entity* target = targetObject.Get();
  return target && glm::distance(transform().position(), target->transform().position()) < visualDistance;
}

void Missile::OnTriggerEnter(engine::Collider& other) {
  // Compared in place: a tag built as a string for each contact would cost an allocation.
  const std::string& tag = other.entity().tag;
  if (tag == "CollisionPredict" || tag == "Item") return;
  if (tag == "Water") {
    const GameManager* gm = GameManagerOf(gameObjectPool);
    if (GameIndependents* fx = gm ? gm->gameIndependents.Get() : nullptr) fx->WaterRippleEffect(transform().position());
  }
  ExplodeAndExitGameplay();
}

void Missile::ExplodeAndExitGameplay() {
  if (exitingGameplay) return;  // a missile explodes once
  exitingGameplay = true;
  // Far from the player it vanishes without effect or sound.
  if (IsVisualyCloseToTarget()) {
    const GameManager* gm = GameManagerOf(gameObjectPool);
    if (GameIndependents* fx = gm ? gm->gameIndependents.Get() : nullptr) fx->CrashParticleSys(transform().position());
    MakeSomeSmoke();
    if (SoundManager* sound = gm ? gm->soundManager.Get() : nullptr) sound->Play(SoundManager::soundId::missileImpact, 1);
  }
  if (engine::SphereCollider* c = col.Get()) c->SetEnabled(false);
  if (MoveForward* mover = moveFwd.Get()) mover->SetEnabled(false);
  if (engine::MeshRenderer* m = mesh.Get()) m->SetEnabled(false);
  if (engine::ParticleEmitter* p = particleSys.Get()) p->Stop();
  // The trail is left to fade.
  exitGameplayTimeoutRoutine = StartRoutine(ExitGameplayAfterTimeoutCoroutine());
}

void Missile::MakeSomeSmoke() {
  invokedPlaneSmokeSource = PlaneSmokeSource::PuffOn(gameObjectPool.Get(), transform());
  if (!invokedPlaneSmokeSource) return;  // none free: no smoke
  StartRoutine(SmokeLifetimeCoroutine());
}

void Missile::EndOfSmoke() {
  if (PlaneSmokeSource* smoke = invokedPlaneSmokeSource.Get()) smoke->ExitGameplay();
  // Forgotten at once: the pool may lend it to someone else now.
  invokedPlaneSmokeSource.Reset();
}

void Missile::ExitGameplay() {
  GameObjectPool* pool = gameObjectPool.Get();
  // A stale call must not park a missile that is in someone else's hands by now.
  if (pool && !pool->IsMissileInGame(indexInPoolArray)) return;
  if (engine::TrailRenderer* t = trail.Get()) t->SetEnabled(false);
  StopAllRoutines();
  // The launcher's volumes meet this missile again once it is back: the next
  // launch may come from anyone, that plane included.
  if (IgnoreCollision* ignore = ic.Get()) ignore->ReactivateDefaultCollisionState();
  if (pool) pool->ReturnMissile(indexInPoolArray);
  exitingGameplay = false;
}

bool Missile::InFlight() const {
  const GameObjectPool* pool = gameObjectPool.Get();
  return pool && pool->IsMissileInGame(indexInPoolArray) && !exitingGameplay;
}

bool Missile::FedAlertThisFrame() const { return alertFrame_ == engine().time().frameCount + 1; }

engine::Routine Missile::LifetimeCoroutine() {
  co_await engine::WaitForSeconds(safeDestroyLifetime);
  ExplodeAndExitGameplay();
}

engine::Routine Missile::ExitGameplayAfterTimeoutCoroutine() {
  co_await engine::WaitForSeconds(exitGameplayTimeout);
  ExitGameplay();
}

engine::Routine Missile::SmokeLifetimeCoroutine() {
  co_await engine::WaitForSeconds(0.1);
  EndOfSmoke();
}

}  // namespace game
