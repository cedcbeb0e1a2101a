// A homing missile launched by AI planes and ground sites, always at the
// player's locator: it flies straight for a moment, then turns towards its
// target at a limited rate, noses down once its fuel is out, explodes at its
// first contact that is not ignored (or at the end of its safe lifetime) and
// goes back to the pool five seconds later. The plane it hits knows it by its
// tag "Missile" and takes the damage.
// Follows the pool's protocol: parked until EnterGameplay, back home through
// ExitGameplay.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Entity;
class MeshRenderer;
class ParticleEmitter;
class Registry;
class SphereCollider;
class TrailRenderer;
}  // namespace engine

namespace game {

class GameObjectPool;
class IgnoreCollision;
class MoveForward;
class PlaneSmokeSource;

class Missile : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  float fuelLifetime = 0;         // seconds after entry at which it starts to fall; >= 0
  float safeDestroyLifetime = 0;  // seconds after entry at which it explodes by itself; >= 0
  static constexpr float exitGameplayTimeout = 5.0f;  // from the explosion to the pool
  float defaultTrailTime = 0;     // the trail's time as found on creation
  float homingRatio = 0;          // turning rate factor per second; > 0
  float delayBeforeHoming = 0;    // seconds of straight flight after entry; >= 0
  float closeToTargetDistance = 0;  // within it of the target the danger alert is fed; > 0
  float visualDistance = 0;         // an explosion within it of the target is shown and heard; > 0
  engine::Handle<GameObjectPool> gameObjectPool;  // set by the pool that created it; empty when placed by hand
  int indexInPoolArray = -1;                      // set by the pool; -1 until then
  glm::vec3 pooledHomePosition{0.0f};            // parking place, local to the pool's entity
  static constexpr float noFuelFallRatio = 0.2f;  // growth per second of the fall term
  float currentFall = 0;                          // the fall term; 0 at entry
  engine::Handle<engine::Entity> targetObject;    // the player's locator
  float enterGameplayTime = 0;                    // game time of entry
  engine::Handle<PlaneSmokeSource> invokedPlaneSmokeSource;
  bool exitingGameplay = false;  // from the explosion until the return
  engine::Handle<engine::SphereCollider> col;  // on this entity
  engine::Handle<IgnoreCollision> ic;          // on this entity
  engine::Handle<MoveForward> moveFwd;         // on this entity; its speed is the template's
  engine::Handle<engine::MeshRenderer> mesh;   // the visible missile
  engine::Handle<engine::TrailRenderer> trail;
  engine::Handle<engine::ParticleEmitter> particleSys;  // the exhaust
  glm::quat lookToTargetRotation{1, 0, 0, 0};
  engine::RoutineHandle lifetimeRoutine;
  engine::RoutineHandle exitGameplayTimeoutRoutine;

  void OnCreate() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Only MissileLauncher::Fire calls it, right after the pull-out.
  void EnterGameplay(const glm::vec3& pos, const glm::quat& rot, engine::Entity* launcherOwner, engine::Entity* target);
  // Back to the pool, its launcher's volumes met again; a missile not in play is left alone.
  void ExitGameplay();
  // In the air: in play and not yet exploded (for the trace).
  bool InFlight() const;
  // This frame it fed the danger alert (for the trace).
  bool FedAlertThisFrame() const;

 private:
  void AdjustDirectionToTarget(bool fall);
  bool IsCloseToTarget() const;
  bool IsVisualyCloseToTarget() const;
  void ExplodeAndExitGameplay();
  void MakeSomeSmoke();
  void EndOfSmoke();
  engine::Routine LifetimeCoroutine();
  engine::Routine ExitGameplayAfterTimeoutCoroutine();
  engine::Routine SmokeLifetimeCoroutine();

  uint64_t alertFrame_ = 0;  // frame count + 1 of the last feed; 0: never
};

}  // namespace game
