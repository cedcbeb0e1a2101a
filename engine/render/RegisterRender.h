// The render layer's start-up: registers its components (Camera, Light,
// MeshRenderer, SpriteRenderer, TrailRenderer, ParticleEmitter, ImageEffect),
// the asset kinds "mesh", "texture" and "material", the scene section
// "render" ({ "fog", "fogColor", "fogStart", "fogEnd", "ambient",
// "lightDirection", "lightColor", "_Curvature" }), and adds a renderer with
// a trace section "render" (draw calls, meshes drawn, meshes culled).
#pragma once

#include "engine/render/GlRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {

class Engine;

enum class RenderBackend {
  Auto,  // null when the engine is headless, else GL
  Null,
  Gl,    // a window, or an offscreen surface under SDL_VIDEODRIVER=offscreen
};

struct RenderConfig {
  RenderBackend backend = RenderBackend::Auto;
  GlOptions gl;
  int headlessWidth = 1280;  // the null renderer's screen
  int headlessHeight = 720;
};

// Component types, asset kinds and the scene section only (no renderer).
void RegisterRenderTypes(Engine& engine);
// Types plus a renderer. When GL cannot start it says why once on stderr and
// falls back to the null renderer.
Renderer* RegisterRender(Engine& engine, const RenderConfig& config = {});

}  // namespace engine
