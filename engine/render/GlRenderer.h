// The renderer that draws: an SDL2 window (or an offscreen EGL surface under
// SDL_VIDEODRIVER=offscreen) with a GL 3.3 core context, vsync, resizable and
// high-DPI aware. Meshes are uploaded once and drawn instanced, one call per
// mesh slot and material; sprites, particles and trails share one streamed
// buffer. Cameras draw straight into the back buffer, where a tint pass is
// multiplied in place; only while image effects that read the picture run,
// or at a reduced render scale, do they draw into an offscreen picture. The
// frame's last pass writes into the screen (a reduced picture is scaled up,
// filtered) before the interface is drawn at full size.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

struct SDL_Window;

namespace engine {

struct GlOptions {
  int width = 1280;   // window size in screen units (pixels when offscreen)
  int height = 720;
  std::string title = "Wingover";
  bool hidden = false;
  bool vsync = true;
  bool es = false;          // a GLES 3.0 context (what phones get) instead of desktop 3.3 core
  bool pumpEvents = false;  // poll SDL events here while no input layer does
  float renderScale = 0;    // share of the screen's pixels the 3D picture has, 0.5..1; 0: the platform's default
  // The finished frame stays offscreen, so ReadFrame still has it after the
  // swap (a screenshot of a window); costs a full-screen copy per frame.
  bool keepFrames = false;
};

class GlRenderer : public Renderer {
 public:
  static constexpr float kMinRenderScale = 0.5f;
  // Phones: their screens have more pixels than their GPUs can fill at our
  // frame rate; the picture at this share, filtered up, is hard to tell apart.
  static constexpr float kPhoneRenderScale = 0.75f;

  // Null with a message in `error` when no window or GL context can be made.
  static std::unique_ptr<GlRenderer> Create(const GlOptions& options, std::string* error);
  ~GlRenderer() override;

  // 1 on desktops, kPhoneRenderScale on phones.
  static float DefaultRenderScale();

  int width() const override;
  int height() const override;
  bool hasGpu() const override { return true; }
  void Blit(RenderTarget& source, RenderTarget& destination, const Material* material) override;
  bool ReadFrame(RgbImage& out) override;
  void OnPollInput(Engine& engine) override;
  // The swap, after the end-of-frame routines (which may still read the frame).
  void OnEndOfFrame(Engine& engine) override;

  // Clamped to kMinRenderScale..1; from the next frame on.
  void SetRenderScale(float scale);
  float renderScale() const;
  void SetPumpEvents(bool pump);
  // True under SDL's offscreen driver: nobody sees the window.
  bool offscreen() const;
  SDL_Window* window() const;
  // "GL 3.3 / renderer name"; for the start-up message.
  std::string description() const;
  // The swap interval the driver says it uses (0: no vsync), and the wall
  // time the last swap took: what frame pacing measures.
  int swapInterval() const;
  double lastSwapSeconds() const;
  // The refresh rate of the window's display; 0 when it does not say.
  double refreshHz() const;
  // Compiles and links every program again; "" when all are fine, else the logs.
  std::string CheckShaders();
  // Programs are built when first drawn with; this builds the named ones now.
  void WarmUpShaders(const std::vector<std::string>& names) override;
  bool ShadersWarmedUp(const std::vector<std::string>& names) const override;
  // Waits until the GPU (or the software rasteriser) has drawn everything
  // asked of it: for benchmarks of offscreen frames, which nobody reads.
  void Finish();
  // The first GL error since the last call (0 when none), clearing the queue.
  unsigned TakeGlError();
  // After the context was lost (a phone resuming): forgets every GPU object
  // and makes them again from the CPU-side data, which is all kept.
  void RecreateGpuResources();

 protected:
  void BeginFrame() override;
  RenderTarget& Target(int index) override;
  void DrawCamera(Camera& camera, const Frustum& cull, RenderTarget& target, const glm::vec3& imageTint) override;
  void FlushPasses() override;
  RenderTarget& Resolve(RenderTarget& pictureTarget) override;
  void DrawUi(const UiDrawList& list, RenderTarget& target) override;
  void Present(RenderTarget& finalTarget) override;

 private:
  struct Impl;
  struct CameraPass;
  GlRenderer();
  // GlMeshPass.cpp: meshes are gathered, sorted and the opaque ones drawn;
  // transparent ones join the back-to-front pass of GlQuadPass.cpp.
  void DrawMeshes(Camera& camera, const Frustum& cull, const CameraPass& pass);
  void DrawTransparent(Camera& camera, const CameraPass& pass);
  // Where a target's picture is drawn this frame: the screen for one a tint
  // was applied to there in place, else the target itself.
  RenderTarget& Drawn(RenderTarget& target);
  // Draws an image pass now: `sourceTexture` (a GL name) of `sourceSize`
  // through the material into `destination`.
  void RunPass(unsigned sourceTexture, glm::vec2 sourceSize, const RenderTarget& destination, const Material& material);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
