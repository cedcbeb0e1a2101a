// Engines for the render tests: headless with the null renderer, or with a
// real GL context drawn offscreen (SDL's offscreen driver over EGL).
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/RegisterRender.h"
#include "engine/render/Texture.h"
#include "tests/support/TestSupport.h"

namespace rendertest {

// Owns the engine through a unique_ptr, so it can be moved but not copied. The renderer is a plain
// pointer for use while the engine lives.
struct RenderEngine {
  std::unique_ptr<engine::Engine> engine;
  engine::Renderer* renderer = nullptr;

  static RenderEngine Null() {
    RenderEngine r;
    r.engine = testsupport::MakeEngine();
    engine::RenderConfig c;
    c.backend = engine::RenderBackend::Null;
    r.renderer = engine::RegisterRender(*r.engine, c);
    return r;
  }
  static RenderEngine Offscreen(int w = 160, int h = 120, bool es = false) {
    // Must come before the renderer is registered, since SDL reads the variable when it starts
    // video. It stays set for the rest of the process.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RenderEngine r;
    r.engine = testsupport::MakeEngine();
    engine::RenderConfig c;
    c.backend = engine::RenderBackend::Gl;
    c.gl.width = w;
    c.gl.height = h;
    c.gl.hidden = true;
    c.gl.vsync = false;
    c.gl.es = es;
    r.renderer = engine::RegisterRender(*r.engine, c);
    return r;
  }
  bool hasGl() const { return renderer && renderer->hasGpu(); }
  engine::RgbImage Frame(int frames = 1) {
    engine->RunFrames(frames);
    engine::RgbImage img;
    // A failed read marks the test as failed but still returns the image.
    EXPECT_TRUE(renderer->ReadFrame(img));
    return img;
  }
};

// GTEST_SKIP returns from the enclosing function, so use this directly in a test body, not in a
// helper that returns a value.
#define REQUIRE_GL(r) \
  if (!(r).hasGl()) GTEST_SKIP() << "no offscreen OpenGL on this machine"

// The largest difference in one channel: (255, 0, 10) and (250, 3, 10) are 5 apart.
inline int ColorDistance(glm::ivec3 a, glm::ivec3 b) {
  glm::ivec3 d = glm::abs(a - b);
  return std::max(d.x, std::max(d.y, d.z));
}

inline glm::ivec3 Rgb(const glm::vec4& c) {
  // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128. Alpha is dropped and nothing is
  // clamped.
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
}

}  // namespace rendertest
