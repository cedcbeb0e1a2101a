/*
 * Hangs its transform below the configured parent once, in OnCreate; the true argument keeps the
 * world placement.
 */
#include "game/ai/Birthplace.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"

namespace game {

void Birthplace::OnCreate() {
  if (engine::Entity* parent = reparentInto.Get()) transform().SetParent(&parent->transform(), true);
}

void Birthplace::Register(engine::Registry& r) {
  r.Register<Birthplace>("Birthplace").Field("reparentInto", &Birthplace::reparentInto);
}

}  // namespace game
