/*
 * Keeps the per-slot materials and the culling box of a mesh placed in the world. Slot 0 has its
 * own field and slot n sits at index n - 1 of the extra list, a shift that the setters and the
 * lookup must share. Between OnEnable and OnDisable the engine's renderer holds a raw pointer to
 * this component.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void MeshRenderer::Register(Registry& r) {
  r.Register<MeshRenderer>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("color", &MeshRenderer::color)
      .Field("material", &MeshRenderer::material)
      .Field("extraMaterials", &MeshRenderer::extraMaterials);
}

void MeshRenderer::SetMaterial(int slot, MaterialRef m) {
  if (slot <= 0) {
    material = std::move(m);
    return;
  }
  // Setting slot 3 on an empty list makes three entries; slots 1 and 2 stay null, so MaterialFor
  // gives them slot 0's.
  if (extraMaterials.size() < static_cast<size_t>(slot)) extraMaterials.resize(static_cast<size_t>(slot));
  extraMaterials[static_cast<size_t>(slot - 1)] = std::move(m);
}

void MeshRenderer::SetAllMaterials(const MaterialRef& m) {
  int slots = 1;
  // The highest slot number counts, not how many slots there are: a mesh using only 0 and 5 needs
  // five extras.
  if (mesh)
    for (const MeshSlot& s : mesh->slots) slots = std::max(slots, s.slot + 1);
  // The list never shrinks here, so slots set beyond the mesh's own are overwritten too.
  extraMaterials.resize(std::max(extraMaterials.size(), static_cast<size_t>(slots - 1)));
  material = m;
  for (MaterialRef& e : extraMaterials) e = m;
}

const MaterialRef& MeshRenderer::MaterialFor(int slot) const {
  if (slot > 0 && static_cast<size_t>(slot) <= extraMaterials.size() && extraMaterials[static_cast<size_t>(slot - 1)])
    return extraMaterials[static_cast<size_t>(slot - 1)];
  return material;
}

void MeshRenderer::SetBounds(const glm::vec3& center, const glm::vec3& size) {
  ownBounds_ = true;
  boundsCenter_ = center;
  boundsSize_ = glm::abs(size);
}

glm::vec3 MeshRenderer::boundsCenter() const {
  if (ownBounds_) return boundsCenter_;
  return mesh ? mesh->boundsCenter() : glm::vec3(0);
}

glm::vec3 MeshRenderer::boundsSize() const {
  if (ownBounds_) return boundsSize_;
  return mesh ? mesh->boundsMax - mesh->boundsMin : glm::vec3(0);
}

void MeshRenderer::OnEnable() {
  renderer_ = engine().GetSubsystem<Renderer>();
  if (renderer_) renderer_->Add(this);
}

void MeshRenderer::OnDisable() {
  // Uses the pointer kept by OnEnable, so it leaves the same renderer it joined.
  if (renderer_) renderer_->Remove(this);
  renderer_ = nullptr;
}

}  // namespace engine
