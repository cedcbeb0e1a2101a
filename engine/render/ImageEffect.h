// A full-screen pass on its camera's image: copies the image through
// "material" ("material:ImageDim" dims and desaturates by "_EffectAmount",
// "material:ImageBlit" copies). Passes run in component order; a disabled one
// is skipped, which is how the graphics-quality setting switches them. A
// blit material is a tint, which the renderer may fold into the scene's colours.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Registry;

class ImageEffect : public Component {
 public:
  MaterialRef material;  // null: a plain copy

  static void Register(Registry& r);
  ImagePass DeclareImagePass(const Material*& tint) const override;
  bool OnRenderImage(RenderTarget& source, RenderTarget& destination) override;
};

}  // namespace engine
