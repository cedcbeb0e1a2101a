#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void MeshRenderer::Register(Registry& r) {
  r.Register<MeshRenderer>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("color", &MeshRenderer::color)
      .Field("material", &MeshRenderer::material);
}

void MeshRenderer::OnEnable() {
  renderer_ = engine().GetSubsystem<Renderer>();
  if (renderer_) renderer_->Add(this);
}

void MeshRenderer::OnDisable() {
  if (renderer_) renderer_->Remove(this);
  renderer_ = nullptr;
}

}  // namespace engine
