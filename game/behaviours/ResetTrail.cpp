#include "game/behaviours/ResetTrail.h"

#include "engine/core/Engine.h"
#include "engine/render/TrailRenderer.h"

namespace game {

void ResetTrail::Register(engine::Registry& r) {
  r.Register<ResetTrail>("ResetTrail")
      .Operation("ResetTrails", &ResetTrail::ResetTrails)
      .Operation("DetachTrails", &ResetTrail::DetachTrails);
}

void ResetTrail::OnCreate() {
  // Children may not have been switched on yet while this hook runs, so the
  // designer's active flags below this entity decide which trails count.
  trails.clear();
  for (engine::TrailRenderer* t : entity().GetComponentsInChildren<engine::TrailRenderer>(true))
    if (t->entity().ActiveSelfUpTo(&entity())) trails.emplace_back(t);
}

void ResetTrail::ResetTrails() {
  for (auto& h : trails)
    if (engine::TrailRenderer* t = h.Get()) t->Clear();
}

void ResetTrail::DetachTrails() {
  for (auto& h : trails)
    if (engine::TrailRenderer* t = h.Get()) {
      t->autodestruct = true;  // goes once it has faded
      t->transform().SetParent(nullptr, true);
    }
}

}  // namespace game
