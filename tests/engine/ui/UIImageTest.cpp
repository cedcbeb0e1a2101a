#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::UIImage;

struct ImageFixture : uitest::UiFixture {
  UIImage* image = nullptr;
  ImageFixture() {
    engine::Entity* canvas = engine->CreateEntity("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Entity* e = engine->CreateEntity("Pie", canvas);
    e->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 200});  // 540..740 x 260..460
    image = e->AddComponent<UIImage>();
    image->type = engine::UIImageType::Filled;
  }
  const std::vector<engine::UiQuad>& Draw() {
    engine->Frame();
    return ui->drawList().quads();
  }
};

TEST(UIImage, PieFillCoversItsShareClockwiseFromTheTop) {
  struct Case {
    float amount;
    float share;
  };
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
      EXPECT_NEAR(q.uv.x, (q.rect.x - 540) / 200, 1e-4f) << "the sprite is cut, not squeezed";
    }
    EXPECT_NEAR(area / (200 * 200), c.share, 0.02f) << c.amount;
  }
}

TEST(UIImage, BarFillCutsFromItsOrigin) {
  ImageFixture f;
  f.image->fillMethod = engine::UIFillMethod::Horizontal;
  f.image->fillOrigin = 1;  // from the right
  f.image->fillAmount = 0.3f;
  const auto& quads = f.Draw();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].rect.x, 740 - 60, 1e-3f);
  EXPECT_NEAR(quads[0].rect.z, 60, 1e-3f);
  EXPECT_NEAR(quads[0].uv.x, 0.7f, 1e-5f);
  EXPECT_NEAR(quads[0].uv.z, 1.0f, 1e-5f);
  // Switched off, or with nothing left, it draws nothing.
  f.image->fillAmount = 0;
  EXPECT_TRUE(f.Draw().empty());
  f.image->fillAmount = 1;
  f.image->SetEnabled(false);
  EXPECT_TRUE(f.Draw().empty());
}

}  // namespace
