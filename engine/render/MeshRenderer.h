// Draws a mesh at its entity's placement. Fields: "mesh" ("mesh:NAME"),
// "color" (tint multiplied into the mesh's colours), "material"
// ("material:NAME", "World" when unset); "enabled" shows and hides it. The
// material slot can be swapped at run time. Many renderers of one mesh and
// material are drawn together in one instanced call.
#pragma once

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
  MaterialRef material;  // null: the built-in "World"

  static void Register(Registry& r);
  void SetMaterial(MaterialRef m) { material = std::move(m); }
  const MaterialRef& sharedMaterial() const { return material; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Renderer* renderer_ = nullptr;
};

}  // namespace engine
