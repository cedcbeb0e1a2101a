/*
 * Passes one registry to the static Register of each behaviour in turn, which is where a class
 * ties its scene name to its type, fields and operations. Nothing is kept here between calls.
 */
#include "game/behaviours/RegisterBehaviours.h"

#include "engine/core/Registry.h"
#include "game/behaviours/Billboard.h"
#include "game/behaviours/EnableBy.h"
#include "game/behaviours/FPS.h"
#include "game/behaviours/Flip.h"
#include "game/behaviours/IgnoreCollision.h"
#include "game/behaviours/Levitate.h"
#include "game/behaviours/Move.h"
#include "game/behaviours/MoveAndMoveBack.h"
#include "game/behaviours/MoveForward.h"
#include "game/behaviours/Pulse.h"
#include "game/behaviours/ResetPosition.h"
#include "game/behaviours/ResetTrail.h"
#include "game/behaviours/Rotate.h"
#include "game/behaviours/Scale.h"
#include "game/behaviours/SpriteTransparency.h"
#include "game/behaviours/TrailOrder.h"
#include "game/behaviours/TurnToPlayer.h"
#include "game/behaviours/Wiggle.h"
#include "game/behaviours/ZeroRotation.h"

namespace game {

// A new behaviour needs both its include above and a call here; without the call its Register does
// not run from this function, and the registry learns nothing of the type through it.
void RegisterBehaviours(engine::Registry& r) {
  Rotate::Register(r);
  Wiggle::Register(r);
  Pulse::Register(r);
  Scale::Register(r);
  Flip::Register(r);
  Move::Register(r);
  MoveAndMoveBack::Register(r);
  MoveForward::Register(r);
  Levitate::Register(r);
  Billboard::Register(r);
  ZeroRotation::Register(r);
  TurnToPlayer::Register(r);
  ResetPosition::Register(r);
  EnableBy::Register(r);
  ResetTrail::Register(r);
  TrailOrder::Register(r);
  IgnoreCollision::Register(r);
  SpriteTransparency::Register(r);
  FPS::Register(r);
}

}  // namespace game
