// One shot of a gun, taken from the pool by the gun: it flies straight on for
// at most a second, stops at the first volume it enters that it does not
// ignore (or bursts in the air at the end of its flight) and goes back to the
// pool a second after it stopped. The plane it enters applies the hit.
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
class Registry;
class SphereCollider;
class TrailRenderer;
}  // namespace engine

namespace game {

class GameObjectPool;
class MoveForward;
class PlaneSmokeSource;

class Bullet : public engine::Component {
 public:
  static void Register(engine::Registry& r);
  enum class BulletOwner { Player = 0, AI = 1 };

  float defaultSpeedPlayer = 0;          // units per second, > 0
  float defaultSpeedAI = 0;              // units per second, > 0
  float trailTimeImpactMultiplier = 0;   // > 0: on the trail's time once the bullet stopped
  float maxCollisionPlayerDistance = 500;  // beyond this from the player the collider goes off for the flight
  engine::Handle<GameObjectPool> gameObjectPool;  // set by the pool that created it; empty when placed by hand
  int indexInPoolArray = -1;                      // set by the pool; -1 until then
  float defaultTrailTime = 0;                     // the trail's time as found on creation
  static constexpr float lifetime = 1.0f;                     // flight before the air burst
  static constexpr float exitGameplayTimeout = 1.0f;          // from stopping to going home
  static constexpr float colliderAfterImpactLifetime = 0.1f;  // the stop smoke's time
  engine::Handle<PlaneSmokeSource> invokedPlaneSmokeSource;
  engine::Handle<engine::SphereCollider> col;  // on this entity
  engine::Handle<MoveForward> moveFwd;         // on this entity
  engine::Handle<engine::MeshRenderer> mesh;   // the visible bullet
  engine::Handle<engine::TrailRenderer> trail;
  float speed = 0;               // base speed of the current shot
  float distanceFromPlayer = 0;  // last measured, for inspection
  engine::RoutineHandle lifetimeRoutine;
  engine::RoutineHandle exitGameplayTimeoutRoutine;

  void OnCreate() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void EnterGameplay(const glm::vec3& pos, const glm::quat& rot, float extraSpeed, float extraForwardPosition,
                     BulletOwner bulletOwner);
  void ExitGameplay();

 private:
  void ImpactSimulation();
  void StopBulletGameplayActions();
  void EndOfLifetimeWhileNoImpactBefore();
  void MakeSomeSmoke();
  void EndOfSmoke();
  engine::Routine LifetimeCoroutine();
  engine::Routine ExitGameplayAfterTimeoutCoroutine();
  engine::Routine SmokeLifetimeCoroutine();
};

}  // namespace game
