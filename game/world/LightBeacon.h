// A blinking sprite beacon (a mast's warning light, a runway light). Alone it
// blinks, frequency seconds dark and as long lit; in a chain the light runs
// from beacon to beacon, and a chain closed into a ring runs for ever.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class SpriteRenderer;
}  // namespace engine

namespace game {

class LightBeacon;

// A beacon's place in a chain.
struct LightBeaconSequence {
  engine::Handle<LightBeacon> nextInSequence;  // lit after this one; empty: not in a chain
  bool primary = false;                        // starts the chain by lighting its successor
  float delayedTurnOn = 0;                     // seconds this one waits after its predecessor goes out
};

class LightBeacon : public engine::Component {
 public:
  float frequency = 0;  // seconds in one state, > 0
  LightBeaconSequence sequence;
  bool inSequence = false;
  bool currentState = false;       // lit
  float nextStateChangeTime = 0;   // scene time
  engine::Handle<engine::SpriteRenderer> spriteRenderer;  // on this entity, shown while lit

  void TurnOn();
  void TurnOff();
  void ChangeState();
  void DelayedTurnOn();

  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  engine::Routine DelayedTurnOnCoroutine();

  // A turn-on waiting when the beacon's tile was hidden (which ends its
  // routines) waits again when the tile shows, or the chain would go dark.
  bool turnOnPending_ = false;
};

}  // namespace game
