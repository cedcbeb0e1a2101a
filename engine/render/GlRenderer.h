// The renderer that draws: an SDL2 window (or an offscreen EGL surface under
// SDL_VIDEODRIVER=offscreen) with a GL 3.3 core context, vsync, resizable and
// high-DPI aware. Meshes are uploaded once and drawn instanced, one call per
// mesh and material; sprites, particles and trails share one streamed buffer.
// Cameras draw into an offscreen target so image effects and the frame
// read-back see a finished picture.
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
};

class GlRenderer : public Renderer {
 public:
  // Null with a message in `error` when no window or GL context can be made.
  static std::unique_ptr<GlRenderer> Create(const GlOptions& options, std::string* error);
  ~GlRenderer() override;

  int width() const override;
  int height() const override;
  bool hasGpu() const override { return true; }
  void Blit(RenderTarget& source, RenderTarget& destination, const Material* material) override;
  bool ReadFrame(RgbImage& out) override;
  void OnPollInput(Engine& engine) override;

  void SetPumpEvents(bool pump);
  // True under SDL's offscreen driver: nobody sees the window.
  bool offscreen() const;
  SDL_Window* window() const;
  // "GL 3.3 / renderer name"; for the start-up message.
  std::string description() const;
  // Compiles and links every program again; "" when all are fine, else the logs.
  std::string CheckShaders();
  // The first GL error since the last call (0 when none), clearing the queue.
  unsigned TakeGlError();
  // After the context was lost (a phone resuming): forgets every GPU object
  // and makes them again from the CPU-side data, which is all kept.
  void RecreateGpuResources();

 protected:
  void BeginFrame() override;
  RenderTarget& Target(int index) override;
  void DrawCamera(Camera& camera, const Frustum& cull, RenderTarget& target) override;
  void DrawUi(const UiDrawList& list, RenderTarget& target) override;
  void Present(RenderTarget& finalTarget) override;

 private:
  struct Impl;
  GlRenderer();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
