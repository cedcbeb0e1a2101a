/*
 * Stores a world rotation once and sets it again on request.
 */
#include "game/world/WorldFixedObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace game {

void WorldFixedObject::Register(engine::Registry& r) { r.Register<WorldFixedObject>("WorldFixedObject"); }

void WorldFixedObject::OnCreate() { CaptureRotation(); }

void WorldFixedObject::CaptureRotation() {
  // The first capture wins, so OnCreate cannot overwrite a rotation taken earlier with one already
  // turned by the tile.
  if (captured_) return;
  rot = transform().rotation();
  captured_ = true;
}

void WorldFixedObject::RotateToOriginalDirection() { transform().SetRotation(rot); }

}  // namespace game
