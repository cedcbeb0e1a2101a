/*
 * Blits a camera's image through an optional material and hands out that same material when the
 * pass is declared, so both calls describe one effect.
 */
#include "engine/render/ImageEffect.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void ImageEffect::Register(Registry& r) {
  r.Register<ImageEffect>("ImageEffect").Field("material", &ImageEffect::material);
}

Component::ImagePass ImageEffect::DeclareImagePass(const Material*& tint) const {
  tint = material.get();
  return Renderer::PassThrough(tint);
}

bool ImageEffect::OnRenderImage(RenderTarget& source, RenderTarget& destination) {
  Renderer* renderer = engine().GetSubsystem<Renderer>();
  // Without a renderer nothing is written to destination, which false reports.
  if (!renderer) return false;
  renderer->Blit(source, destination, material.get());
  return true;
}

}  // namespace engine
