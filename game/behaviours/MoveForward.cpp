/*
 * Moves against the forward axis, so a negative speed flies along it; speed times smoothed delta
 * gives the step.
 */
#include "game/behaviours/MoveForward.h"

#include "engine/core/Engine.h"

namespace game {

void MoveForward::Register(engine::Registry& r) { r.Register<MoveForward>("MoveForward").Field("speed", &MoveForward::speed); }

void MoveForward::OnUpdate() {
  transform().SetPosition(transform().position() - transform().forward() * speed * engine().time().smoothDeltaTime);
}

}  // namespace game
