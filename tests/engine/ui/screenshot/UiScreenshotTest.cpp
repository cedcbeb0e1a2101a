#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/RegisterRender.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "tests/engine/ui/UiTestSupport.h"

// Mesa's GL driver keeps a few kilobytes from context creation until the process
// ends; leak checking stays on in every other test program.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// Pixels of a rectangle (in screen pixels, origin bottom left) brighter than `level` on every channel.
int Bright(const engine::RgbImage& img, const glm::vec4& r, int level) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.w); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.z); ++x) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      glm::ivec3 c = img.At(x, img.height - 1 - y);
      n += c.r > level && c.g > level && c.b > level;
    }
  return n;
}

// The sample panel drawn by the GL renderer offscreen: the Chinese texts show
// real glyphs (many bright pixels where each text is, not boxes), over the panel.
TEST(UiScreenshot, SamplePanelShowsTheChineseGlyphs) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  uitest::UiFixture f;
  engine::RenderConfig c;
  c.backend = engine::RenderBackend::Gl;
  c.gl.width = 640;
  c.gl.height = 360;
  c.gl.hidden = true;
  c.gl.vsync = false;
  engine::Renderer* renderer = engine::RegisterRender(*f.engine, c);
  if (!renderer || !renderer->hasGpu()) GTEST_SKIP() << "no offscreen GL here";
  if (!f.ui->font().HasGlyph(0x6682)) GTEST_SKIP() << "no Chinese font installed";
  f.ui->SetPointerSource(nullptr);
  f.Load("ui/sample_panel.json");
  f.engine->RunFrames(2);
  engine::RgbImage img;
  ASSERT_TRUE(renderer->ReadFrame(img));
  ASSERT_EQ(img.width, 640);
  const char* out = std::getenv("WINGOVER_UI_SCREENSHOT");
  engine::WritePng(out ? out : "/tmp/wingover_ui_sample_panel.png", img);

  engine::Canvas* canvas = f.Find("Canvas").GetComponent<engine::Canvas>();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  for (const char* name : {"Pause", "Label"}) {
    auto* text = f.Find(name).GetComponent<engine::UIText>();
    glm::vec4 r = f.Find(name).GetComponent<engine::RectTransform>()->ScreenRect(canvas->worldToScreen());
    int ink = Bright(img, r, 200);
    // Two glyphs of about 50 px: strokes cover a few hundred pixels, far from a solid box or nothing.
    EXPECT_GT(ink, 150) << name << " " << text->text();
    EXPECT_LT(ink, r.z * r.w / 3) << name;
  }
  // The yellow headline: red and green high, blue low.
  glm::vec4 r = f.Find("GameOver").GetComponent<engine::RectTransform>()->ScreenRect(canvas->worldToScreen());
  int yellow = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.w); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.z); ++x) {
      glm::ivec3 px = img.At(x, img.height - 1 - y);
      yellow += px.r > 200 && px.g > 180 && px.b < 150;
    }
  EXPECT_GT(yellow, 150);
}

// A model under a canvas rectangle, seen by the canvas camera: it shows where the
// rectangle is, in front of the camera's background, with the text above it.
TEST(UiScreenshot, ModelUnderACanvasRectangleDrawsThere) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  uitest::UiFixture f;
  engine::RenderConfig c;
  c.backend = engine::RenderBackend::Gl;
  c.gl.width = 640;
  c.gl.height = 360;
  c.gl.hidden = true;
  c.gl.vsync = false;
  engine::Renderer* renderer = engine::RegisterRender(*f.engine, c);
  if (!renderer || !renderer->hasGpu()) GTEST_SKIP() << "no offscreen GL here";
  f.ui->SetPointerSource(nullptr);
  f.Load("ui/sample_carousel.json");
  f.engine->RunFrames(2);
  engine::RgbImage img;
  ASSERT_TRUE(renderer->ReadFrame(img));
  const char* out = std::getenv("WINGOVER_UI_CAROUSEL_SCREENSHOT");
  engine::WritePng(out ? out : "/tmp/wingover_ui_sample_carousel.png", img);
  engine::Canvas* canvas = f.Find("Canvas").GetComponent<engine::Canvas>();
  glm::vec4 cell = f.Find("Cell").GetComponent<engine::RectTransform>()->ScreenRect(canvas->worldToScreen());
  const glm::ivec3 background{26, 41, 74};
  int model = 0, outside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      glm::ivec3 px = img.At(x, img.height - 1 - y);
      bool differs = glm::any(glm::greaterThan(glm::abs(px - background), glm::ivec3(12)));
      bool inCell = x >= cell.x && x < cell.x + cell.z && y >= cell.y && y < cell.y + cell.w;
      if (differs && inCell) ++model;
      if (differs && !inCell && y < cell.y) ++outside;  // below the cell there is nothing
    }
  EXPECT_GT(model, 500) << "the plane shows inside its cell";
  EXPECT_LT(outside, 50);
}

}  // namespace
