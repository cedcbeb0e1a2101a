/*
 * Checks how a filled UIImage turns its fill settings into quads, and how UISprite assets are read
 * from PNG files and JSON shapes. The image tests set fields on a shared 200 x 200 image, run a
 * frame through Draw, and read back rectangles (x, y, width, height) and texture corners from the
 * interface's draw list. The sprite tests add a temporary directory to the engine's assets and ask
 * for sprites by bare name, without folder or extension. Files that can't be used must raise a
 * LoadError that says where the trouble is.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/SceneLoader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::UIImage;

struct ImageFixture : uitest::UiFixture {
  UIImage* image = nullptr;
  ImageFixture() {
    engine::Entity* canvas = engine->CreateEntity("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Entity* e = engine->CreateEntity("Pie", canvas);
    // Centred on the 1280 x 720 screen: 640 - 100 = 540 is the left edge and 360 - 100 = 260 the
    // bottom. The expected numbers below rest on this.
    e->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 200});  // 540..740 x 260..460
    image = e->AddComponent<UIImage>();
    image->type = engine::UIImageType::Filled;
  }
  const std::vector<engine::UiQuad>& Draw() {
    engine->Frame();
    return ui->drawList().quads();
  }
};

// Adds up the quads' areas instead of checking their shapes, so the pie may be cut into any number
// of pieces. The amounts between 0 and 1 are multiples of an eighth, where a square's share by
// angle equals its share by area: 0.125 is a triangle with legs of 100, so 5000 of 40000.
TEST(UIImage, PieFillCoversItsShareClockwiseFromTheTop) {
  struct Case {
    float amount;
    float share;
  };
  // The last case checks the clamp: an amount of 1.5 must cover no more than the full square.
  const Case cases[] = {{0, 0}, {0.125f, 0.125f}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}, {1.5f, 1}};
  for (const Case& c : cases) {
    ImageFixture f;
    f.image->fillMethod = engine::UIFillMethod::Radial360;
    f.image->fillOrigin = 2;  // top
    f.image->fillAmount = c.amount;
    float area = 0;
    for (const auto& q : f.Draw()) {
      area += q.rect.z * q.rect.w;
      // A quarter or less lies right of the centre line, above the middle.
      if (c.amount <= 0.25f) {
        EXPECT_GE(q.rect.x, 640 - 1e-3f);
        EXPECT_GE(q.rect.y, 360 - 1e-3f);
      }
      // A quad that starts at x 640 must sample from (640 - 540) / 200 = 0.5, the place it would
      // have in the full picture.
      EXPECT_NEAR(q.uv.x, (q.rect.x - 540) / 200, 1e-4f) << "the sprite is cut, not squeezed";
    }
    // The tolerance of 0.02 is 800 square units, which leaves room for a slanted edge built from
    // upright rectangles.
    EXPECT_NEAR(area / (200 * 200), c.share, 0.02f) << c.amount;
  }
}

TEST(UIImage, AFilledImageIsMadeFromData) {
  uitest::UiFixture f;
  auto roots = engine::SceneLoader::BuildSceneFromText(
      *f.engine, R"({ "entities": [ { "name": "Pie", "components": [ { "type": "UIImage", "imageType": "Filled",
          "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.5 } ] } ] })", "pie.json");
  ASSERT_EQ(roots.size(), 1u);
  const UIImage& pie = *roots[0]->GetComponent<UIImage>();
  EXPECT_EQ(pie.type, engine::UIImageType::Filled);
  EXPECT_EQ(pie.fillAmount, 0.5f);
  // Nothing adopted this root, unlike those that UiFixture::Load builds, so the test destroys it
  // itself.
  f.engine->DestroyImmediate(roots[0]);
}

TEST(UIImage, BarFillCutsFromItsOrigin) {
  ImageFixture f;
  f.image->fillMethod = engine::UIFillMethod::Horizontal;
  f.image->fillOrigin = 1;  // from the right
  f.image->fillAmount = 0.3f;
  const auto& quads = f.Draw();
  ASSERT_EQ(quads.size(), 1u);
  // 0.3 of 200 is 60 units, kept at the right: the bar starts at 680 and samples from 1 - 0.3 =
  // 0.7 to 1.
  EXPECT_NEAR(quads[0].rect.x, 740 - 60, 1e-3f);
  EXPECT_NEAR(quads[0].rect.z, 60, 1e-3f);
  EXPECT_NEAR(quads[0].uv.x, 0.7f, 1e-5f);
  EXPECT_NEAR(quads[0].uv.z, 1.0f, 1e-5f);
  // Switched off, or with nothing left, it draws nothing.
  f.image->fillAmount = 0;
  EXPECT_TRUE(f.Draw().empty());
  // Full again, so that an empty list can come only from the disabled component.
  f.image->fillAmount = 1;
  f.image->SetEnabled(false);
  EXPECT_TRUE(f.Draw().empty());
}

TEST(UISprite, LoadsPngsRightSideUpAndGeneratedShapes) {
  uitest::UiFixture f;
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/ui");
  engine::RgbImage png;
  png.width = 2;
  png.height = 2;
  png.pixels = {255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255};  // top row red, blue; bottom row blue, blue
  ASSERT_TRUE(engine::WritePng(dir.path() + "/ui/test_corner.png", png));
  f.engine->assets().AddDir(dir.path());
  auto sprite = f.engine->assets().Get<engine::UISprite>("test_corner");
  ASSERT_EQ(sprite->image.width, 2);
  ASSERT_EQ(sprite->image.channels, 4);
  // Rows run bottom up: the top-left red pixel is the last row's first.
  const auto& p = sprite->image.pixels;
  // The index is (row * width + column) * 4 channels: byte 8 is the red of the upper row, byte 0
  // the red of the lower one.
  EXPECT_EQ(p[(1 * 2 + 0) * 4 + 0], 255);
  EXPECT_EQ(p[(0 * 2 + 0) * 4 + 0], 0);

  auto ring = f.engine->assets().Get<engine::UISprite>("test_ring");
  const auto& r = ring->image;
  ASSERT_EQ(r.width, 32);
  // The row length of 32 is fixed here, which is why the width is asserted first.
  auto alpha = [&](int x, int y) { return r.pixels[static_cast<size_t>((y * 32 + x) * 4 + 3)]; };
  EXPECT_EQ(alpha(16, 16), 0) << "a ring is hollow";
  EXPECT_EQ(alpha(16, 1), 255) << "and solid near its edge";
  EXPECT_EQ(alpha(0, 0), 0) << "with clear corners";

  // Caught by hand because EXPECT_THROW would not let the message be checked.
  try {
    f.engine->assets().Get<engine::UISprite>("test_bad_shape");
    ADD_FAILURE() << "a star is no shape we make";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("ui/test_bad_shape.json: /shape"), std::string::npos) << e.what();
  }
  EXPECT_THROW(f.engine->assets().Get<engine::UISprite>("no_such_sprite"), engine::LoadError);
}

TEST(UISprite, MalformedShapeFilesNameTheFileAndThePlace) {
  uitest::UiFixture f;
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/ui");
  f.engine->assets().AddDir(dir.path());
  // The number in each expected message is the case's place in this table, since the loop names
  // the files bad0, bad1 and so on; keep the two in step. 1e999 is too large for a double, so it
  // fails in the parser, with a line and column instead of a field path.
  const std::pair<const char*, const char*> cases[] = {
      {R"({ "shape": 57, "size": 32 })", "ui/bad0.json: /shape: expected"},
      {R"({ "shape": "ring", "size": "big" })", "ui/bad1.json: /size: expected"},
      {R"({ "shape": "ring", "size": 32, "thickness": 1e999 })", "ui/bad2.json: expected valid JSON (line 1, column"},
      {R"({ "shape": "ring", "size": 32, "thickness": "x" })", "ui/bad3.json: /thickness: expected a number"},
  };
  int n = 0;
  for (const auto& [text, message] : cases) {
    const std::string name = "bad" + std::to_string(n++);
    testsupport::WriteFile(dir.path() + "/ui/" + name + ".json", text);
    try {
      f.engine->assets().Get<engine::UISprite>(name);
      ADD_FAILURE() << "no error for " << text;
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
