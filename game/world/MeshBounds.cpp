/*
 * Replaces mesh bounds with a cube of edge boundWidth, around the centre each mesh already
 * reports. The entity's own mesh comes first, then the meshes below it, all within OnCreate, so a
 * later change to boundWidth has no effect here.
 */
#include "game/world/MeshBounds.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void MeshBounds::Register(engine::Registry& r) {
  r.Register<MeshBounds>("MeshBounds")
      .Field("self", &MeshBounds::self)
      .Field("allChildren", &MeshBounds::allChildren)
      .Field("boundWidth", &MeshBounds::boundWidth)
      .Validate([](MeshBounds& m) -> std::string { return m.boundWidth > 0 ? "" : "boundWidth must be > 0"; });
}

void MeshBounds::OnCreate() {
  size = glm::vec3(boundWidth);
  if (self) {
    mesh = entity().GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* m = mesh.Get()) {
      center = m->boundsCenter();
      m->SetBounds(center, size);
    }
  }
  if (!allChildren) return;
  // The children are switched on after this hook: the designer's flags decide.
  childMeshFilter.clear();
  // The hook runs before the children are switched on, so the flags between each child and this
  // entity are read instead of its live state.
  for (engine::MeshRenderer* m : entity().GetComponentsInChildren<engine::MeshRenderer>(true))
    if (m->entity().ActiveSelfUpTo(&entity())) childMeshFilter.emplace_back(m);
  for (auto& h : childMeshFilter) {
    childMeshBounds = h;
    engine::MeshRenderer* m = h.Get();
    // An entity with its own MeshBounds is left to that component, which also keeps this entity
    // out of the loop when self is false.
    if (!m || m->entity().GetComponent<MeshBounds>()) continue;
    center = m->boundsCenter();
    m->SetBounds(center, size);
  }
}

}  // namespace game
