// An extra life floating down after a boss went down. It grows into view
// spinning fast, sinks slowly and can be picked up by the player's plane from
// a second after it appeared: a life (through the game manager), a white
// flash and the shrink-and-rise animation. Not picked up, it vanishes at the
// end of its lifetime, on touching the ground, water or a world object, or
// when the player's plane is lost. Its canopy model (ParachuteModelTransform)
// grows, shrinks and sinks.
// Follows the pool's protocol: parked until EnterGameplay, back home through
// ExitGameplay.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class MeshRenderer;
class Registry;
class SphereCollider;
}  // namespace engine

namespace game {

class GameObjectPool;
class ItemPickupEffect;
class ParachuteModelTransform;
class Rotate;

class Parachute : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameObjectPool> gameObjectPool;  // set by the pool that created it; empty when placed by hand
  int indexInPoolArray = -1;                      // set by the pool; -1 until then
  glm::vec3 pooledHomePosition{0.0f};            // parking place, local to the pool's entity
  float lifetime = 0;  // seconds from entry to the end of its life; > 0 (below 1 it ends right after the first)
  static constexpr float pickupAvailableAfter = 1.0f;          // colliders off for this long after entry
  static constexpr float lifetimeAfterPickupAnimation = 1.5f;  // from pickup to the pool
  bool unavailable = false;  // picked up, touched down or ended: no further pickup
  glm::vec3 initialScale{1.0f};
  float initialRotationSpeedZ = 0;  // the spinner's speedZ on creation
  static constexpr float rotationSpeedUp = 10.0f;          // spin factor at entry
  static constexpr float rotationSpeedUpRelease = 0.75f;   // per second, back to the normal spin
  std::vector<engine::Handle<engine::SphereCollider>> spColliders;  // on the entity and below it
  engine::Handle<ItemPickupEffect> itemPickupEffect;                // on this entity
  engine::Handle<ParachuteModelTransform> pmt;                      // the first one below
  engine::Handle<engine::MeshRenderer> meshRenderer;                // the visible canopy
  engine::Handle<Rotate> rot;                                       // the spinner
  int i = 0;    // scratch loop index
  float t = 0;  // progress of the spin slow-down, 0 to 1

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Called by AIPlane::PlaceParachute right after the pull-out.
  void EnterGameplay(const glm::vec3& pos);
  // Makes it disappear now (its life's end, or the player's plane was lost).
  void EndOfLifetime();
  // Reset and back to the pool; a parachute not in play is left alone.
  void ExitGameplay();

 private:
  void SetCollidersEnabled(bool enabled);
  engine::Routine Life();
  engine::Routine RotationControllerCoroutine();
  engine::Routine ExitGameplayAfterTimeout();

  engine::RoutineHandle lifeRoutine_;
};

}  // namespace game
