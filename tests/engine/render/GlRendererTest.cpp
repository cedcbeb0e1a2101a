#include "engine/render/GlRenderer.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RegisterRender.h"
#include "tests/support/TestSupport.h"

namespace {


// A real GL context without a display: SDL's offscreen driver over EGL.
struct OffscreenEngine {
  std::unique_ptr<engine::Engine> engine;
  engine::Renderer* renderer = nullptr;
  explicit OffscreenEngine(int w = 160, int h = 120) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine = testsupport::MakeEngine();
    engine::RenderConfig c;
    c.backend = engine::RenderBackend::Gl;
    c.gl.width = w;
    c.gl.height = h;
    c.gl.hidden = true;
    c.gl.vsync = false;
    renderer = engine::RegisterRender(*engine, c);
  }
  bool hasGl() const { return renderer && renderer->hasGpu(); }
  engine::RgbImage Render(const std::string& scene, int frames = 2) {
    engine->LoadSceneNow(scene);
    engine->RunFrames(frames);
    engine::RgbImage img;
    EXPECT_TRUE(renderer->ReadFrame(img));
    return img;
  }
};

TEST(GlRendererTest, DrawsTheSmallScene) {
  OffscreenEngine o;
  if (!o.hasGl()) GTEST_SKIP() << "no offscreen GL here";
  engine::RgbImage img = o.Render("render_small");
  ASSERT_EQ(img.width, 160);
  ASSERT_EQ(img.height, 120);
  engine::WritePng("/tmp/render_small.png", img);
  EXPECT_GT(o.renderer->stats().drawCalls, 0);
}

}  // namespace
