/*
 * Builds small scenes from JSON text and checks a panel with a share and a back button, both in
 * use and while loading. One text builder serves both tests: the first builds the scene, adopts
 * its roots and clicks a button, the second passes good and broken variants to the load check.
 * Each test makes its own engine, so no scene carries over between them.
 */
#include "game/app/ScreenshotPreviewPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneLoader.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UIButton.h"
#include "game/RegisterGame.h"
#include "tests/support/TestSupport.h"

namespace {

using State = game::GUIGame::GUIState;

// The two arguments vary separately, so a case can break the panel's references while its child
// entities stay whole, or the reverse. The panel is the canvas's only child and its first
// component, which fixes the path /entities/0/children/0/components/0 that the load test expects.
std::string Panel(const std::string& buttons, const std::string& children) {
  return R"({ "entities": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "id": "panel", "name": "Preview Panel", "components": [ { "type": "ScreenshotPreviewPanel", "buttons": )" +
         buttons + R"( } ], "children": [ )" + children + R"( ] } ] } ] })";
}
const std::string kButtons = R"({ "share": "#share", "back": "#back" })";
// Each onClick names a method on the panel, so a click in a test runs through the scene's own
// wiring.
const std::string kChildren =
    R"({ "id": "share", "name": "Share", "components": [ { "type": "UIImage" }, { "type": "UIButton",
         "onClick": ["#panel/ScreenshotPreviewPanel.Share"] } ] },
       { "id": "back", "name": "Back", "components": [ { "type": "UIImage" }, { "type": "UIButton",
         "onClick": ["#panel/ScreenshotPreviewPanel.Back"] } ] })";

struct PanelRig {
  std::unique_ptr<engine::Engine> engine = testsupport::MakeEngine();
  PanelRig() {
    engine::RegisterUi(*engine);
    game::RegisterComponents(engine->registry());
  }
};

// It remembers the last state it was opened from, and leaving it hides it (no
// layout of the interface does).
TEST(ScreenshotPreviewPanel, ItKeepsTheStateItWasOpenedFromAndBackHidesIt) {
  PanelRig rig;
  for (engine::Entity* root : engine::SceneLoader::BuildSceneFromText(*rig.engine, Panel(kButtons, kChildren), "t.json"))
    rig.engine->Adopt(root);
  engine::Entity* entity = rig.engine->Find("Preview Panel");
  auto* panel = entity->GetComponent<game::ScreenshotPreviewPanel>();
  rig.engine->Frame();
  panel->Initialize(State::pause);
  EXPECT_EQ(panel->guiStateOrigin, State::pause);
  panel->Initialize(State::gameover);
  EXPECT_EQ(panel->guiStateOrigin, State::gameover) << "only the last";
  EXPECT_TRUE(entity->activeSelf());
  // No frame runs between the click and the check, so the panel must go inactive within the click
  // itself.
  panel->buttons.back->GetComponent<engine::UIButton>()->Click();
  EXPECT_FALSE(entity->activeSelf());
  EXPECT_EQ(panel->guiStateOrigin, State::gameover);
}

TEST(ScreenshotPreviewPanel, ItsButtonsAreCheckedAtLoad) {
  PanelRig rig;
  struct Case {
    const char* name;
    std::string buttons;
    std::string children;
    std::string expected;
  };
  const Case cases[] = {
      {"fine", kButtons, kChildren, ""},
      {"no share", R"({ "back": "#back" })", kChildren, "buttons.share must name an entity with a UIButton"},
      {"a back without a button", kButtons,
       R"({ "id": "share", "components": [ { "type": "UIButton" } ] }, { "id": "back", "components": [ { "type": "UIImage" } ] })",
       "buttons.back must name an entity with a UIButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectLoad(*rig.engine, Panel(c.buttons, c.children), "scenes/game.json",
                            "/entities/0/children/0/components/0", c.expected);
  }
}

}  // namespace
