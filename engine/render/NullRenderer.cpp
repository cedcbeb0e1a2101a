/*
 * Stands in for drawing without a GPU: both targets get a size, and each camera only counts the
 * meshes it would show or cull.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

NullRenderer::NullRenderer(int width, int height) { SetSize(width, height); }

void NullRenderer::SetSize(int width, int height) {
  for (RenderTarget& t : targets_) {
    t.width = std::max(width, 1);
    t.height = std::max(height, 1);
  }
}

void NullRenderer::DrawCamera(Camera& camera, const Frustum& cull, RenderTarget&, const glm::vec3&) {
  // Culls like the GL renderer so counts (and tests of culling) agree.
  for (MeshRenderer* r : meshes_) {
    glm::vec3 center;
    float radius = 0;
    // The layer is masked to 0..31 to keep the shift defined. Meshes dropped here count neither as
    // visible nor as culled.
    if (!(camera.cullingMask & (1 << (r->entity().layer & 31))) || !WorldBounds(*r, center, radius)) continue;
    if (cull.Contains(center, radius)) {
      ++visible_;
      ++stats_.instances;
    } else {
      ++stats_.culled;
    }
  }
}

}  // namespace engine
