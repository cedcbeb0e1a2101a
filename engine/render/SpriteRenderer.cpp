/*
 * Ties a sprite to the engine's Renderer for as long as it is enabled; the registered fields are
 * plain data, and no drawing happens here.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void SpriteRenderer::Register(Registry& r) {
  r.Register<SpriteRenderer>("SpriteRenderer")
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size)
      .Field("texture", &SpriteRenderer::texture)
      .Field("material", &SpriteRenderer::material)
      .Field("billboard", &SpriteRenderer::billboard)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

void SpriteRenderer::OnEnable() {
  renderer_ = engine().GetSubsystem<Renderer>();
  if (renderer_) renderer_->Add(this);
}

void SpriteRenderer::OnDisable() {
  // Goes through the pointer kept by OnEnable; without a Renderer subsystem both calls do nothing.
  if (renderer_) renderer_->Remove(this);
  renderer_ = nullptr;
}

}  // namespace engine
