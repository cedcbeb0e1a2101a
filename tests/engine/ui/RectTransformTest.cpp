/*
 * Checks where rectangles end up on the screen, given as left, bottom, width and height in pixels
 * from the lower left corner. Every case builds its own engine and canvas, sets up elements under
 * it and reads them back through the canvas's world-to-screen matrix. Changes to a rectangle show
 * at once, while the safe area component and the layout group are read after a frame has run.
 * Unless a test sets another size, the canvas is 1280 x 720 at scale 1.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHorizontalLayoutGroup.h"
#include "engine/ui/UISafeArea.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::Canvas;
using engine::RectTransform;

void ExpectRect(const glm::vec4& got, const glm::vec4& want, const std::string& what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << what << " component " << i;
}

struct RectFixture : uitest::UiFixture {
  Canvas* canvas = nullptr;
  RectFixture() {
    engine::Entity* root = engine->CreateEntity("Canvas");
    canvas = root->AddComponent<Canvas>();
  }
  // Without a parent the element hangs directly under the canvas. It starts anchored to its
  // parent's centre, so a test that needs other anchors sets them itself.
  RectTransform* Child(engine::Entity* parent = nullptr) {
    engine::Entity* e = engine->CreateEntity("Element", parent ? parent : &canvas->entity());
    return e->AddComponent<RectTransform>();
  }
  glm::vec4 Screen(const RectTransform& rt) { return rt.ScreenRect(canvas->worldToScreen()); }
};

TEST(RectTransform, AnchorsPivotAndSizePlaceTheRectangle) {
  struct Case {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    glm::vec4 screen;
  };
  // The size is added to the span between the anchors, and the pivot sits at the anchor point plus
  // the position. For the right column the height is 720 - 20 = 700. Its pivot stands at x 1280 -
  // 50 = 1230 with a quarter of the width 100 to its left, so the left edge is 1205.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
      {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {640, 260, 200, 100}},
      {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
      {"lower left, pivot in the corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 50}, {5, 5, 100, 50}},
      {"upper right, pivot in the corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},
      {"top bar narrower than the parent", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 80}, {50, 640, 1180, 80}},
      {"right column, pivot off centre", {1, 0}, {1, 1}, {0.25f, 0.5f}, {-50, 0}, {100, -20}, {1205, 10, 100, 700}},
  };
  for (const Case& c : cases) {
    RectFixture f;
    RectTransform* rt = f.Child();
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.size);
    rt->SetAnchoredPosition(c.position);
    ExpectRect(f.Screen(*rt), c.screen, c.what);
    EXPECT_NEAR(rt->rect().width, c.screen.z, 1e-3f) << c.what;
    // The transform sits on the pivot.
    glm::vec2 pivotOnScreen = f.canvas->WorldToScreen(rt->transform().position());
    EXPECT_NEAR(pivotOnScreen.x, c.screen.x + c.pivot.x * c.screen.z, 1e-3f) << c.what;
    EXPECT_NEAR(pivotOnScreen.y, c.screen.y + c.pivot.y * c.screen.w, 1e-3f) << c.what;
  }
}

TEST(RectTransform, OffsetsMoveOneCornerAndChildrenFollowAtOnce) {
  RectFixture f;
  RectTransform* panel = f.Child();
  panel->SetAnchors({0, 0}, {1, 1});
  panel->SetSizeDelta({0, 0});
  // Offsets count from the anchored corners, here the canvas's own: the width becomes 1280 - 10 -
  // 30 = 1240 and the height 720 - 20 - 40 = 660.
  panel->SetOffsetMin({10, 20});
  panel->SetOffsetMax({-30, -40});
  ExpectRect(f.Screen(*panel), {10, 20, 1240, 660}, "inset panel");
  EXPECT_EQ(panel->offsetMin(), glm::vec2(10, 20));
  EXPECT_EQ(panel->offsetMax(), glm::vec2(-30, -40));

  RectTransform* inner = f.Child(&panel->entity());
  inner->SetSizeDelta({100, 100});
  // The panel spans x 10 to 1250, so its centre is 630 and the child starts at 580. With the right
  // edge moved to 1450 the centre is 730 and the child starts at 680.
  ExpectRect(f.Screen(*inner), {580, 300, 100, 100}, "centred in the panel");
  // Growing the panel to the right moves its centred child with it, before any frame runs.
  panel->SetOffsetMax({-30 + 200, -40});
  ExpectRect(f.Screen(*inner), {680, 300, 100, 100}, "after the panel grew");
}

TEST(RectTransform, MovingTheTransformDirectlyMovesTheAnchoredPosition) {
  RectFixture f;
  RectTransform* page = f.Child();
  page->SetAnchoredPosition({0, 0});
  // With centred anchors the local and the anchored position are the same numbers. The frame at
  // the end shows that layout does not put the element back.
  page->transform().SetLocalPosition({0, 500, 0});
  EXPECT_EQ(page->anchoredPosition(), glm::vec2(0, 500));
  // And a resize of the element keeps where it was put.
  page->SetSizeDelta({300, 300});
  EXPECT_EQ(page->anchoredPosition(), glm::vec2(0, 500));
  f.Frame();
  EXPECT_EQ(page->transform().localPosition(), glm::vec3(0, 500, 0));
}

// The safe-area wrapper's arithmetic: the second offset reads the width the first one left.
TEST(RectTransform, SafeAreaInsetFromTheShrunkenWidth) {
  RectFixture f;
  f.canvas->referenceResolution = {1000, 500};
  f.canvas->Resize({2000, 1000});
  RectTransform* wrapper = f.Child();
  wrapper->SetAnchors({0, 0}, {1, 1});
  wrapper->SetSizeDelta({0, 0});
  const float screenWidth = 2000, xMin = 100, xMax = 1900;
  float w = wrapper->rect().width;
  EXPECT_FLOAT_EQ(w, 1000);
  wrapper->SetOffsetMin({xMin / screenWidth * w, 0});
  EXPECT_FLOAT_EQ(wrapper->offsetMin().x, 50);
  float w2 = wrapper->rect().width;
  EXPECT_FLOAT_EQ(w2, 950);
  // Against the shrunken width this is 0.95 * 950 - 950 = -47.5; the full width of 1000 would give
  // -50.
  wrapper->SetOffsetMax({xMax / screenWidth * w2 - w2, 0});
  EXPECT_FLOAT_EQ(wrapper->offsetMax().x, -47.5f);
}

TEST(RectTransform, SafeAreaComponentInsetsEachSideByTheHiddenShare) {
  struct Case {
    glm::vec4 safe;
    glm::vec4 screen;  // the wrapper on a 2000 x 1000 screen
  };
  // The safe area is given by its edges, left, bottom, right and top, but the expected rectangle
  // by its size: edges 100 and 1900 make a width of 1800. Both sides count from the full screen
  // here, unlike the arithmetic above.
  const Case cases[] = {
      {{0, 0, 2000, 1000}, {0, 0, 2000, 1000}},       // no notch: the whole screen
      {{100, 0, 1900, 1000}, {100, 0, 1800, 1000}},   // landscape notch on both sides
      {{0, 50, 2000, 950}, {0, 50, 2000, 900}},       // portrait bars
  };
  for (const Case& c : cases) {
    RectFixture f;
    f.canvas->referenceResolution = {1000, 500};
    f.ui->SetScreenSize({2000, 1000});
    f.ui->SetSafeArea(c.safe);
    RectTransform* wrapper = f.Child();
    wrapper->entity().AddComponent<engine::UISafeArea>();
    f.Frame();
    ExpectRect(f.Screen(*wrapper), c.screen, "safe area");
  }
}

TEST(RectTransform, SafeAreaFollowsTheScreenSubsystem) {
  RectFixture f;
  f.canvas->referenceResolution = {1000, 500};
  engine::ScreenInsets notch;
  notch.left = 100;
  notch.right = 60;
  // Nothing resizes the canvas by hand: the frame has to bring it the subsystem's size. The insets
  // leave 2000 - 100 - 60 = 1840 pixels.
  f.engine->AddSubsystem(std::make_unique<engine::Screen>(2000, 1000, notch));
  RectTransform* wrapper = f.Child();
  wrapper->entity().AddComponent<engine::UISafeArea>();
  f.Frame();
  EXPECT_EQ(f.ui->screenSize(), glm::vec2(2000, 1000));
  EXPECT_FLOAT_EQ(f.canvas->scaleFactor(), 2);
  ExpectRect(f.Screen(*wrapper), {100, 0, 1840, 1000}, "inside the notch and the rounded corner");
}

TEST(Canvas, ScaleFollowsTheScreenBetweenWidthAndHeight) {
  struct Case {
    glm::vec2 screen;
    float match;
    float scale;
  };
  // A match of 0 takes the width ratio and 1 the height ratio; between them the ratios blend as
  // powers. At 2560 x 720 they are 2 and 1, so 0.5 gives the square root of 2, not the mean of
  // 1.5.
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1},       {{2560, 1440}, 0.5f, 2},     {{1920, 1080}, 0.5f, 1.5f},
      {{2560, 720}, 0.0f, 2},       {{2560, 720}, 1.0f, 1},      {{2560, 720}, 0.5f, 1.41421356f},
  };
  for (const Case& c : cases) {
    RectFixture f;
    f.canvas->matchWidthOrHeight = c.match;
    f.canvas->Resize(c.screen);
    EXPECT_NEAR(f.canvas->scaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    EXPECT_NEAR(f.canvas->size().x * c.scale, c.screen.x, 1e-2f);
    // A full-screen element covers the screen in pixels whatever the scale.
    RectTransform* full = f.Child();
    full->SetAnchors({0, 0}, {1, 1});
    full->SetSizeDelta({0, 0});
    ExpectRect(f.Screen(*full), {0, 0, c.screen.x, c.screen.y}, "full screen");
  }
}

TEST(HorizontalLayoutGroup, PlacesActiveChildrenSideBySide) {
  RectFixture f;
  RectTransform* content = f.Child();
  content->SetAnchors({0, 0.5f}, {0, 0.5f});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({10, 300});
  auto* row = content->entity().AddComponent<engine::UIHorizontalLayoutGroup>();
  row->spacing = 10;
  row->padding = {5, 5, 0, 0};
  // Replaces the width of 10 set above with the sum of the padding, the active cells and the gaps
  // between them.
  row->fitWidth = true;
  RectTransform* cells[4];
  for (auto*& c : cells) {
    c = f.Child(&content->entity());
    c->SetSizeDelta({200, 100});
  }
  cells[2]->entity().SetActive(false);  // skipped, and takes no room
  f.Frame();
  EXPECT_FLOAT_EQ(content->rect().width, 5 + 3 * 200 + 2 * 10 + 5);
  // Each left edge is the one before plus 200 and the spacing of 10. The 0 stands for the inactive
  // cell and is never read.
  const float lefts[] = {5, 215, 0, 425};
  for (int i : {0, 1, 3}) {
    glm::vec4 s = f.Screen(*cells[i]);
    EXPECT_NEAR(s.x, lefts[i], 1e-3f) << "cell " << i;
    EXPECT_NEAR(s.y + s.w * 0.5f, 360, 1e-3f) << "cell " << i << " is centred vertically";
    EXPECT_NEAR(s.z, 200, 1e-3f);
  }
  // Moving the content moves the cells with it (the carousel's snapping).
  content->SetAnchoredPosition({-200, 0});
  EXPECT_NEAR(f.Screen(*cells[1]).x, 15, 1e-3f);
}

}  // namespace
