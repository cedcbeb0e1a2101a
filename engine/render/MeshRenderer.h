// Draws a mesh at its entity's placement. Fields: "mesh" ("mesh:NAME"),
// "color" (tint multiplied into the mesh's colours), "material"
// ("material:NAME" for the mesh's slot 0, "World" when unset),
// "extraMaterials" (slots 1, 2, ... in order); "enabled" shows and hides it.
// Materials can be swapped at run time, one slot or all. Many renderers of
// one mesh, slot and material are drawn together in one instanced call.
// Culling uses the mesh's bounds unless this renderer was given its own.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Registry;
class Renderer;

class MeshRenderer : public Component {
 public:
  AssetRef<Mesh> mesh;
  glm::vec4 color{1};
  MaterialRef material;                     // slot 0; null: the built-in "World"
  std::vector<MaterialRef> extraMaterials;  // slots 1, 2, ...; a slot past the list or null: slot 0's

  static void Register(Registry& r);
  void SetMaterial(MaterialRef m) { material = std::move(m); }
  void SetMaterial(int slot, MaterialRef m);
  // Every slot the mesh has (and any set before) gets this material.
  void SetAllMaterials(const MaterialRef& m);
  const MaterialRef& sharedMaterial() const { return material; }
  // The material a slot draws with (null: the built-in "World").
  const MaterialRef& MaterialFor(int slot) const;

  // Local bounds for culling: a box of this renderer only (other renderers of
  // the mesh keep the mesh's own), until ResetBounds.
  void SetBounds(const glm::vec3& center, const glm::vec3& size);
  void ResetBounds() { ownBounds_ = false; }
  bool hasOwnBounds() const { return ownBounds_; }
  glm::vec3 boundsCenter() const;
  glm::vec3 boundsSize() const;
  float boundsRadius() const { return glm::length(boundsSize()) * 0.5f; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Renderer* renderer_ = nullptr;
  bool ownBounds_ = false;
  glm::vec3 boundsCenter_{0};
  glm::vec3 boundsSize_{0};
};

}  // namespace engine
