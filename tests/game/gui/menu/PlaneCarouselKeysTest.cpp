#include "game/gui/menu/PlaneCarouselKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/UIScrollView.h"
#include "game/gui/menu/CreditDialogPanel.h"
#include "tests/game/gui/menu/MenuFixture.h"

namespace {

class PlaneCarouselKeysTest : public menutest::MenuFixture {
 protected:
  engine::Input& input() { return *engine->GetSubsystem<engine::Input>(); }
  game::PlaneCarouselKeys& keysOf() { return *engine->FindComponent<game::PlaneCarouselKeys>(); }
  // One push of a pad axis past half way and back, a frame each.
  void Push(const char* axis, float value) {
    input().FeedPadAxis(axis, value);
    engine->Frame();
    input().FeedPadAxis(axis, 0);
  }
  int Index() { return panel().centeredCellIndex; }
};

}  // namespace

// Each press or push moves one plane, through the carousel's own drag: the
// other planes show, one selection sound, and the carousel snaps to the cell.
TEST_F(PlaneCarouselKeysTest, ArrowsAndThePadsAxesMoveOnePlaneAtATime) {
  StartMenu();
  struct Step {
    const char* name;
    std::function<void()> press;
    int index;
  };
  const Step steps[] = {
      {"Right", [&] { keys->Press(engine::Key::Right); }, 1},
      {"stick right", [&] { Push("Horizontal", 0.9f); }, 2},
      {"d-pad left", [&] { Push("DPadHorizontal", -1); }, 1},
      {"a stick nudged, not pushed", [&] { Push("Horizontal", 0.3f); }, 1},
      {"Left", [&] { keys->Press(engine::Key::Left); }, 0},
      {"Left at the first plane", [&] { keys->Press(engine::Key::Left); }, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const int before = Index();
    s.press();
    const int sounds = CountPlayed("planeSelect", 60);
    Settle();
    EXPECT_EQ(Index(), s.index);
    EXPECT_EQ(sounds, s.index != before ? 1 : 0);
    EXPECT_EQ(keysOf().direction, 0);
    EXPECT_FALSE(keysOf().scrollView->dragging());
    EXPECT_NEAR(panel().content->anchoredPosition().x, -panel().cellWidth * static_cast<float>(s.index), 1);
    if (s.index != before) {
      EXPECT_TRUE(panel().otherCellsVisible);
    }
  }
}

// Away from the main screen, or with a dialog over the carousel, the keys leave it be.
TEST_F(PlaneCarouselKeysTest, NothingMovesBehindAPanelOrADialog) {
  StartMenu();
  manager().Stats();
  keys->Press(engine::Key::Right);
  engine->RunFrames(30);
  EXPECT_EQ(Index(), 0);
  manager().Back();
  engine->RunFrames(5);
  manager().CreditManagement();
  keys->Press(engine::Key::Right);
  engine->RunFrames(30);
  EXPECT_EQ(Index(), 0);
  gui().panels.creditDialog.Get()->HideInstant();
  engine->Frame();
  keys->Press(engine::Key::Right);
  engine->RunFrames(30);
  EXPECT_EQ(Index(), 1);
}
