/*
 * Builds a small canvas from JSON on a 2340 by 1080 screen and checks how the safe area, the
 * outlines of an overlay and the sprite of an image follow the screen's insets and the simulation
 * mode. Make comes first in each test: it sets the screen, builds the scene and runs one frame, so
 * the components have done their work before anything is read. One test varies insets and mode
 * together, the other calls the manager's simulations directly.
 */
#include "game/gui/menu/ScreenSafeAreaManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneLoader.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIImage.h"
#include "game/gui/menu/ScreenSafeAreaOverlay.h"
#include "game/gui/menu/ScreenSafeAreaUISpriteSwitch.h"
#include "tests/game/app/AppFixture.h"

namespace {

class ScreenSafeAreaManagerTest : public apptest::AppFixture {
 protected:
  // The manager, an overlay with its two outlines, and an image with a notched variant.
  void Make(engine::ScreenInsets insets, const char* mode) {
    auto* screen = engine->GetSubsystem<engine::Screen>();
    screen->SetSize(2340, 1080);
    screen->SetInsets(insets);
    // The mode is pasted between quotes in the JSON, so it must be a plain word with no quote or
    // backslash.
    const std::string text = std::string(R"({ "entities": [
      { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" },
          { "type": "ScreenSafeAreaManager", "simulationMode": ")") + mode + R"(" } ],
        "children": [
          { "id": "overlay", "name": "Overlay", "components": [ { "type": "RectTransform" },
              { "type": "ScreenSafeAreaOverlay", "screenSafeAreaManager": "#canvas/ScreenSafeAreaManager",
                "ipxOverlayPortrait": "#portrait", "ipxOverlayLandscape": "#landscape" } ],
            "children": [ { "id": "portrait", "name": "Portrait", "components": [ { "type": "RectTransform" } ] },
                          { "id": "landscape", "name": "Landscape", "components": [ { "type": "RectTransform" } ] } ] },
          { "id": "button", "name": "Button", "components": [ { "type": "RectTransform" },
              { "type": "UIImage", "sprite": "uisprite:menu_plate" },
              { "type": "ScreenSafeAreaUISpriteSwitch", "screenSafeAreaManager": "#canvas/ScreenSafeAreaManager",
                "image": "#button/UIImage", "notchedSprite": "uisprite:menu_plate_notched", "notchedSide": "left" } ] } ] } ] })";
    // The built roots belong to the scene only once adopted, and the lookup by name goes through
    // the engine's own entities.
    for (engine::Entity* r : engine::SceneLoader::BuildSceneFromText(*engine, text, "safe.json")) engine->Adopt(r);
    engine->Frame();
  }
  // Throws with the missing name as its message instead of returning null, so callers can use the
  // reference unchecked.
  engine::Entity& E(const char* name) {
    for (const auto& e : engine->entities())
      if (e && e->name == name) return *e;
    throw std::runtime_error(name);
  }
  game::ScreenSafeAreaManager& manager() { return *E("Canvas").GetComponent<game::ScreenSafeAreaManager>(); }
};

}  // namespace

// The area comes from the screen; the simulation mode only picks the outline
// drawn; a notch on the left swaps the image for its notched variant.
TEST_F(ScreenSafeAreaManagerTest, TheScreensSafeAreaDrivesTheSpriteSwitchAndTheModeTheOverlay) {
  struct Case {
    const char* name;
    engine::ScreenInsets insets;
    const char* mode;
    bool overlay, portrait, landscape;
    const char* sprite;
  };
  // Mode and insets are crossed: the notch on the left goes with the portrait outline, the one at
  // the top with the landscape outline. An area or sprite taken from the mode would fail here.
  const Case cases[] = {
      {"no notch", {}, "none", false, true, true, "menu_plate"},
      {"notch on the left, portrait outline", {50, 22, 50, 0}, "ipxPortrait", true, true, false, "menu_plate_notched"},
      {"notch at the top, landscape outline", {0, 50, 0, 50}, "ipxLandscape", true, false, true, "menu_plate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Make(c.insets, c.mode);
    const game::CurrectSafeArea& a = manager().currentSafeArea;
    // Insets are distances from the screen's edges, the area holds positions with y counted from
    // the bottom: 50 off the top of 1080 gives a yMax of 1030.
    EXPECT_EQ(a.xMin, c.insets.left);
    EXPECT_EQ(a.yMin, c.insets.bottom);
    EXPECT_EQ(a.xMax, 2340 - c.insets.right);
    EXPECT_EQ(a.yMax, 1080 - c.insets.top);
    EXPECT_EQ(E("Overlay").activeSelf(), c.overlay);
    // activeSelf ignores the parent, so with mode "none" both outlines still read true under an
    // inactive overlay.
    EXPECT_EQ(E("Portrait").activeSelf(), c.portrait);
    EXPECT_EQ(E("Landscape").activeSelf(), c.landscape);
    EXPECT_EQ(E("Button").GetComponent<engine::UIImage>()->sprite.name, c.sprite);
    TearDown();
  }
}

TEST_F(ScreenSafeAreaManagerTest, TheSimulationsGiveANotchedPhonesArea) {
  Make({}, "none");
  auto expectArea = [](const game::CurrectSafeArea& a, glm::vec4 expected) {
    EXPECT_EQ(glm::vec4(a.xMin, a.yMin, a.xMax, a.yMax), expected);
  };
  // The screen stays 2340 wide: the portrait area takes 50 off the bottom and 50 off the top, 1080
  // - 50 = 1030.
  manager().SimulateIPhoneXPortraitSafeArea();
  expectArea(manager().currentSafeArea, {0, 50, 2340, 1030});
  // Called straight after the portrait one, it must replace all four edges: yMax returns from 1030
  // to 1080, and the sides lose 50 each, 2340 - 50 = 2290.
  manager().SimulateIPhoneXLandscapeSafeArea();
  expectArea(manager().currentSafeArea, {50, 22, 2290, 1080});
}
