// A ring spreading on the water where something fell in: it lies flat, fades
// and grows at its own speed, and goes back to the pool 2.5 s later.
// Follows the pool's protocol: parked until EnterGameplay, back home through
// ExitGameplay.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Registry;
}  // namespace engine

namespace game {

class GameObjectPool;
class Scale;
class SpriteTransparency;

class WaterRipple : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameObjectPool> gameObjectPool;  // set by the pool that created it; empty when placed by hand
  int indexInPoolArray = -1;                      // set by the pool; -1 until then
  float scaleSpeedSpread = 0;   // each ripple grows at the scaler's speed give or take this; 0..that speed
  float defaultScaleSpeed = 0;  // the scaler's speed as found on creation
  static constexpr float lifetime = 2.5f;  // scaled seconds in play
  engine::Handle<SpriteTransparency> st;   // on this entity, found on creation
  engine::Handle<Scale> sc;                // on this entity, found on creation

  void OnCreate() override;

  void EnterGameplay(const glm::vec3& pos);

 private:
  void ExitGameplay();
  engine::Routine ExitGameplayAfterTimeout();
};

}  // namespace game
