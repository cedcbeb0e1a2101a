/*
 * Moves the entity each frame by speed times the frame time, in local or world coordinates.
 */
#include "game/behaviours/Move.h"

#include "engine/core/Engine.h"

namespace game {

void Move::Register(engine::Registry& r) {
  r.Register<Move>("Move").Field("speed", &Move::speed).Field("localPosition", &Move::localPosition);
}

void Move::OnUpdate() {
  // A speed of 2 on z over a 0.5 second frame lowers z by 1.
  const glm::vec3 step = speed * engine().time().deltaTime;
  if (localPosition)
    transform().SetLocalPosition(transform().localPosition() - step);
  else
    transform().SetPosition(transform().position() - step);
}

}  // namespace game
