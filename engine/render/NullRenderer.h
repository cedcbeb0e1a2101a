// The renderer of headless runs: the same camera hooks, image hooks and
// interface pass as the GL renderer, on a screen of a set size, without pixels.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
 public:
  NullRenderer(int width = 1280, int height = 720);

  int width() const override { return targets_[0].width; }
  int height() const override { return targets_[0].height; }
  bool hasGpu() const override { return false; }
  void SetSize(int width, int height);
  void Blit(RenderTarget&, RenderTarget&, const Material*) override {}
  bool ReadFrame(RgbImage&) override { return false; }
  // Meshes each camera would draw last frame (after culling), for tests.
  int lastVisibleMeshes() const { return visible_; }

 protected:
  void BeginFrame() override { visible_ = 0; }
  RenderTarget& Target(int index) override { return targets_[index & 1]; }
  void DrawCamera(Camera& camera, const Frustum& cull, RenderTarget& target, const glm::vec3& imageTint) override;
  void DrawUi(const UiDrawList&, RenderTarget&) override {}
  void Present(RenderTarget&) override {}

 private:
  RenderTarget targets_[2];
  int visible_ = 0;
};

}  // namespace engine
