// A piece of a debris explosion: flung out in its own random direction with its
// trail on, it falls and tumbles for five seconds and then goes back to the
// pool, kinematic again with its trail off.
// Follows the pool's protocol: parked until EnterGameplay, back home through
// ExitGameplay.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Registry;
class Rigidbody;
class TrailRenderer;
}  // namespace engine

namespace game {

class GameObjectPool;

class Debris : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  float spreadForce = 0;                          // the fling impulse; >= 0, checked at load
  engine::Handle<GameObjectPool> gameObjectPool;  // set by the pool that created it
  int indexInPoolArray = -1;                      // set by the pool; -1 until then
  static constexpr float lifetime = 5.0f;         // scaled seconds in play
  engine::Handle<engine::Rigidbody> rb;           // on this entity, found on creation
  engine::Handle<engine::TrailRenderer> trail;    // the first on this entity or below it

  void OnCreate() override;

  void EnterGameplay(const glm::vec3& pos);

 private:
  void ExitGameplay();
  engine::Routine ExitGameplayAfterTimeout();
};

}  // namespace game
