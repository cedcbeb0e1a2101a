// A flat picture in the world: a quad of "size" units in its entity's x-y
// plane (its face looks along forward), or facing the camera when "billboard".
// "color" (alpha blends), "texture" ("texture:NAME", plain white when unset),
// "material" ("Sprite" when unset), "sortingOrder" (higher draws later);
// "enabled" shows and hides it.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

class Registry;
class Renderer;

class SpriteRenderer : public Component {
 public:
  glm::vec4 color{1};
  glm::vec2 size{1, 1};  // units
  AssetRef<Texture> texture;
  MaterialRef material;
  bool billboard = false;
  int sortingOrder = 0;

  static void Register(Registry& r);
  void OnEnable() override;
  void OnDisable() override;

 private:
  Renderer* renderer_ = nullptr;
};

}  // namespace engine
