#include "engine/render/NullRenderer.h"

#include <algorithm>
#include <cmath>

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

void NullRenderer::DrawCamera(Camera& camera, const Frustum& cull, RenderTarget&) {
  // Culls like the GL renderer so counts (and tests of culling) agree.
  for (MeshRenderer* r : meshes_) {
    if (!r->mesh || !(camera.cullingMask & (1 << (r->entity().layer & 31)))) continue;
    const Transform& t = r->transform();
    glm::vec3 s = t.lossyScale();
    float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    glm::vec3 center = glm::vec3(t.localToWorldMatrix() * glm::vec4(r->mesh->boundsCenter(), 1));
    if (cull.Contains(center, r->mesh->boundsRadius() * scale)) {
      ++visible_;
      ++stats_.instances;
    } else {
      ++stats_.culled;
    }
  }
}

}  // namespace engine
