#include "game/gui/menu/ScreenSafeAreaWrapper.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneLoader.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUi.h"
#include "game/RegisterGame.h"
#include "game/gui/menu/ScreenSafeAreaManager.h"
#include "tests/game/app/AppFixture.h"

namespace {

class ScreenSafeAreaWrapperTest : public apptest::AppFixture {
 protected:
  // A canvas one unit per pixel of a 2000 x 1000 screen, a 1000 x 500 panel on
  // it, and the wrapper over the middle of that panel as designed.
  void Make(engine::ScreenInsets insets, bool active = true) {
    screen = engine->GetSubsystem<engine::Screen>();
    screen->SetSize(2000, 1000);
    screen->SetInsets(insets);
    const std::string text = R"({ "entities": [
      { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [2000, 1000] },
                                                          { "type": "ScreenSafeAreaManager" } ],
        "children": [ { "name": "Panel", "components": [ { "type": "RectTransform", "sizeDelta": [1000, 500] } ],
          "children": [ { "name": "Wrapped", "active": )" + std::string(active ? "true" : "false") + R"(,
            "components": [ { "type": "RectTransform", "anchorMin": [0.1, 0.1], "anchorMax": [0.9, 0.9], "sizeDelta": [0, 0] },
                            { "type": "ScreenSafeAreaWrapper", "screenSafeAreaManager": "#canvas/ScreenSafeAreaManager" } ] } ] } ] } ] })";
    for (engine::Entity* r : engine::SceneLoader::BuildSceneFromText(*engine, text, "safe.json")) engine->Adopt(r);
    engine->Frame();
    wrapped = nullptr;
    for (const auto& e : engine->entities())
      if (e && e->name == "Wrapped") wrapped = e->GetComponent<engine::RectTransform>();
  }
  engine::Screen* screen = nullptr;
  engine::RectTransform* wrapped = nullptr;
};

}  // namespace

// The wrapper spans its panel and is inset by the share of the screen outside
// the safe area on each side; the right and top insets are as wide as their
// strips (the left inset does not shrink them). A screen of no size, or a
// wrapper switched off, keeps the design.
TEST_F(ScreenSafeAreaWrapperTest, TheRectangleIsInsetByTheStripsOutsideTheSafeArea) {
  struct Case {
    const char* name;
    engine::ScreenInsets insets;
    bool active;
    glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
  };
  const Case cases[] = {
      {"no notch", {}, true, {0, 0}, {1, 1}, {0, 0}, {0, 0}},
      {"100 pixels each side of 2000", {100, 0, 100, 0}, true, {0, 0}, {1, 1}, {50, 0}, {-50, 0}},
      {"a notched landscape phone", {50, 22, 50, 0}, true, {0, 0}, {1, 1}, {25, 11}, {-25, 0}},
      {"a notched portrait phone", {0, 50, 0, 50}, true, {0, 0}, {1, 1}, {0, 25}, {0, -25}},
      {"switched off", {100, 0, 100, 0}, false, {0.1f, 0.1f}, {0.9f, 0.9f}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Make(c.insets, c.active);
    ASSERT_NE(wrapped, nullptr);
    if (!c.active) wrapped->entity().GetComponent<game::ScreenSafeAreaWrapper>()->ResizeToSafeArea();
    EXPECT_EQ(wrapped->anchorMin(), c.anchorMin);
    EXPECT_EQ(wrapped->anchorMax(), c.anchorMax);
    EXPECT_NEAR(wrapped->offsetMin().x, c.offsetMin.x, 1e-3f);
    EXPECT_NEAR(wrapped->offsetMin().y, c.offsetMin.y, 1e-3f);
    EXPECT_NEAR(wrapped->offsetMax().x, c.offsetMax.x, 1e-3f);
    EXPECT_NEAR(wrapped->offsetMax().y, c.offsetMax.y, 1e-3f);
    TearDown();
  }
}

// A screen that reports no size (a minimised window on some platforms) leaves
// the design as it is rather than divide by it.
TEST(ScreenSafeAreaWrapper, AScreenOfNoSizeKeepsTheDesign) {
  for (const glm::ivec2 size : {glm::ivec2(0, 1000), glm::ivec2(2000, 0)}) {
    std::unique_ptr<engine::Engine> engine = testsupport::MakeEngine();
    engine->AddSubsystem(std::make_unique<engine::Screen>(size.x, size.y, engine::ScreenInsets{100, 0, 100, 0}));
    engine::RegisterUi(*engine);
    game::RegisterComponents(engine->registry());
    const std::string text = R"({ "entities": [ { "id": "canvas", "name": "Canvas",
      "components": [ { "type": "Canvas" }, { "type": "ScreenSafeAreaManager" } ],
      "children": [ { "name": "Wrapped", "components": [
        { "type": "RectTransform", "anchorMin": [0.1, 0.1], "anchorMax": [0.9, 0.9], "sizeDelta": [0, 0] },
        { "type": "ScreenSafeAreaWrapper", "screenSafeAreaManager": "#canvas/ScreenSafeAreaManager" } ] } ] } ] })";
    engine::Entity* root = engine::SceneLoader::BuildSceneFromText(*engine, text, "safe.json").front();
    engine->Adopt(root);
    engine->Frame();
    const auto* rt = root->FindChild("Wrapped")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rt->anchorMin(), glm::vec2(0.1f));
    EXPECT_EQ(rt->anchorMax(), glm::vec2(0.9f));
    EXPECT_EQ(rt->offsetMin(), glm::vec2(0));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(0));
  }
}

// Applied once: a later change of the screen's safe area is not followed.
TEST_F(ScreenSafeAreaWrapperTest, TheSafeAreaIsReadOnceWhenTheSceneIsMade) {
  Make({100, 0, 100, 0});
  screen->SetInsets({});
  engine->RunFrames(5);
  EXPECT_NEAR(wrapped->offsetMin().x, 50, 1e-3f);
  EXPECT_NEAR(wrapped->offsetMax().x, -50, 1e-3f);
}
