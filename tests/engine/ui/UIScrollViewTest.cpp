#include "engine/ui/UIScrollView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using Kind = engine::PointerEvent::Kind;

// An 800-wide view over 2000-wide content whose left edges meet: the content
// may move left by up to 1200 units, and not at all to the right.
struct ScrollFixture : uitest::UiFixture {
  engine::UIScrollView* view;
  engine::RectTransform* content;
  uitest::UiTestCounter* events;
  ScrollFixture() {
    Load("ui/scroll_inertia.json");
    view = Find("View").GetComponent<engine::UIScrollView>();
    content = Find("Content").GetComponent<engine::RectTransform>();
    events = Find("ScrollEvents").GetComponent<uitest::UiTestCounter>();
    Frame();
  }
  float x() const { return content->anchoredPosition().x; }
  // Presses the view, drags `perFrame` pixels a frame for `frames` frames, and lets go.
  void Fling(float perFrame, int frames = 10) {
    glm::vec2 p{640, 360};
    Frame({Event(Kind::Down, p)});
    for (int i = 0; i < frames; ++i) {
      p.x += perFrame;
      Frame({Event(Kind::Drag, p)});
    }
    Frame({Event(Kind::Up, p)});
  }
  // Frames until the content stops (at most `limit`).
  void Coast(int limit = 600) {
    for (int i = 0; i < limit && view->velocity().x != 0; ++i) Frame();
  }
};

TEST(UIScrollView, ReleasedContentCoastsOnRealTimeAndSlowsToAStop) {
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    ScrollFixture f;
    f.engine->SetTimeScale(timeScale);
    f.content->SetAnchoredPosition({-100, 0});
    f.Fling(-20);  // 1200 units a second
    const float released = f.view->velocity().x;
    EXPECT_LT(released, -900);
    EXPECT_EQ(f.events->order, (std::vector<std::string>{"Down", "BeginDrag", "EndDrag", "Up"}));
    // Each frame keeps 0.135^(1/60) of the velocity: the coast is about 0.49 s of it.
    const float before = f.x();
    f.Frame();
    EXPECT_LT(f.x(), before);
    EXPECT_GT(f.view->velocity().x, released);
    f.Coast();
    EXPECT_NEAR(f.x() - before, released * 0.4911f, 3);
    EXPECT_EQ(f.view->velocity().x, 0);
    EXPECT_EQ(f.content->anchoredPosition().y, 0) << "horizontal only";
  }
}

TEST(UIScrollView, APressOrAnEndStopsTheCoast) {
  {
    ScrollFixture f;
    f.content->SetAnchoredPosition({-100, 0});
    f.Fling(-20);
    f.engine->RunFrames(5);
    f.Frame({uitest::UiFixture::Event(Kind::Down, {640, 360})});
    const float caught = f.x();
    EXPECT_EQ(f.view->velocity().x, 0) << "a press catches it";
    f.engine->RunFrames(30);
    EXPECT_EQ(f.x(), caught);
    f.Frame({uitest::UiFixture::Event(Kind::Up, {640, 360})});
    EXPECT_EQ(f.x(), caught) << "and a release without a drag throws nothing";
  }
  {
    ScrollFixture f;
    f.content->SetAnchoredPosition({-1000, 0});
    f.Fling(-20);  // would coast some 500 further than the end
    f.Coast();
    EXPECT_FLOAT_EQ(f.x(), -1200) << "the right edges meet";
  }
  {
    ScrollFixture f;
    f.Fling(20);  // dragged past the left end
    const float past = f.x();
    EXPECT_GT(past, 0);
    f.engine->RunFrames(10);
    EXPECT_EQ(f.x(), past) << "no further out, and no snap back: the game places it";
    EXPECT_EQ(f.view->velocity().x, 0);
  }
}

TEST(UIScrollView, WithoutInertiaReleasedContentStaysPut) {
  ScrollFixture f;
  f.view->inertia = false;
  f.content->SetAnchoredPosition({-100, 0});
  f.Fling(-20);
  const float released = f.x();
  f.engine->RunFrames(30);
  EXPECT_EQ(f.x(), released);
}

TEST(UIScrollView, DecelerationRateOutsideZeroToOneFailsTheLoad) {
  uitest::UiFixture f;
  const std::string error = testsupport::SceneLoadError(
      *f.engine, R"({"entities": [{"name": "V", "components": [{"type": "UIScrollView", "decelerationRate": 1.5}]}]})",
      "bad_scroll.json");
  EXPECT_NE(error.find("decelerationRate must be from 0 to 1"), std::string::npos) << error;
}

}  // namespace
