#include "game/gui/game/LevelIndicator.h"

#include <string>
#include <vector>

#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/gui/game/LevelIndicatorGhost.h"
#include "tests/game/gui/game/GuiFixture.h"

namespace {

using guitest::GuiFixture;

constexpr const char* kActive = "#FFD54FFF";
constexpr const char* kRequired = "#FF7043FF";
constexpr const char* kDefault = "#FFFFFF80";

// A row of `marks` level marks built as a designer builds it: the first in the
// active look, the second-to-last required, the last default; each mark with
// its ghost at twice its size; `ghosts` of them listed.
std::string Row(int marks, int ghosts, bool withText = true) {
  std::string children, items, ghostRefs;
  for (int k = 0; k < marks; ++k) {
    const std::string id = "m" + std::to_string(k);
    const bool active = k == 0, required = k == marks - 2;
    const char* color = active ? kActive : required ? kRequired : kDefault;
    const char* sprite = active ? "uisprite:mark_disc" : "uisprite:mark_ring";
    children += (k ? ", " : "") + std::string("{ \"id\": \"") + id + "\", \"name\": \"Mark " + std::to_string(k) +
                "\", \"components\": [ { \"type\": \"UIImage\", \"sprite\": \"" + sprite + "\", \"color\": \"" +
                color + "\" } ], \"children\": [ { \"id\": \"g" + std::to_string(k) + "\", \"name\": \"Ghost " +
                std::to_string(k) +
                "\", \"scale\": [2, 2, 1], \"components\": [ { \"type\": \"UIImage\", \"color\": \"#FFFFFFFF\" }, "
                "{ \"type\": \"LevelIndicatorGhost\" } ] } ] }";
    items += (k ? ", " : "") + std::string("\"#") + id + "/UIImage\"";
    if (k < ghosts) ghostRefs += (k ? ", " : "") + std::string("\"#g") + std::to_string(k) + "/LevelIndicatorGhost\"";
  }
  if (withText)
    children += R"(, { "id": "plus", "name": "Plus", "components": [ { "type": "UIText", "text": "+ + + " } ] })";
  return std::string(R"({ "name": "Level Row", "components": [ { "type": "Canvas" }, { "type": "LevelIndicator",)") +
         " \"levelIndicatorItem\": [" + items + "], \"levelIndicatorGhost\": [" + ghostRefs + "]" +
         (withText ? R"(, "levelIndicatorTextExtension": "#plus/UIText")" : "") + " } ], \"children\": [" + children +
         "] }";
}

class LevelIndicatorTest : public GuiFixture {
 protected:
  void Make(int marks = 6) {
    Spawn(Row(marks, marks));
    row = &Find<game::LevelIndicator>("Level Row");
    engine->Frame();  // the ghosts hide their images before the first frame
  }
  // The looks of the marks, one letter each: A active, R required, D default.
  std::string Looks() const {
    std::string out;
    for (const auto& h : row->levelIndicatorItem) {
      const engine::UIImage& m = *h.Get();
      const bool disc = m.sprite.ptr == row->spriteActive.ptr;
      if (m.color == row->colorActive && disc) out += 'A';
      else if (m.color == row->colorRequired && !disc) out += 'R';
      else if (m.color == row->colorDefault && !disc) out += 'D';
      else out += '?';
    }
    return out;
  }
  // Which ghosts show their image.
  std::string Ghosts() const {
    std::string out;
    for (const auto& g : row->levelIndicatorGhost) out += g->image->enabled() ? '*' : '.';
    return out;
  }
  game::LevelIndicator* row = nullptr;
};

TEST_F(LevelIndicatorTest, MarksShowTheLevelsCompletedAndThoseStillRequired) {
  struct Case {
    int level, required;
    const char* looks;
  };
  const Case cases[] = {
      {1, -1, "DDDDDD"},  // level 1: nothing completed yet
      {2, -1, "ADDDDD"},  {3, -1, "AADDDD"},  {6, -1, "AAAAAD"},
      {7, -1, "AAAAAA"},  // beyond the row
      {1, 3, "RRDDDD"},   // levels 1 and 2 must be completed to reach 3
      {2, 5, "ARRRDD"},   {4, 4, "AAADDD"},  {5, 3, "AAAADD"},  {3, 6, "AARRRD"},
  };
  Make();
  EXPECT_EQ(row->colorActive, glm::vec4(1, 0xD5 / 255.f, 0x4F / 255.f, 1));
  for (const Case& c : cases) {
    row->UpdateLevel(c.level, c.required);
    EXPECT_EQ(Looks(), c.looks) << "level " << c.level << ", required " << c.required;
  }
}

TEST_F(LevelIndicatorTest, TheGhostOfTheLevelJustCompletedAnimatesOnRealTime) {
  Make();
  engine->SetTimeScale(0);  // the HUD's animations finish while the game is paused
  row->UpdateLevel(3, -1);  // the first update only remembers the level
  EXPECT_EQ(Ghosts(), "......");
  row->UpdateLevel(2, -1);  // a lower level starts nothing
  EXPECT_EQ(row->lastUpdatedLevel, 3);
  EXPECT_EQ(Ghosts(), "......");

  row->UpdateLevel(4, -1);  // level 3 completed: its mark is the third
  EXPECT_EQ(Ghosts(), "..*...");
  const engine::Transform& ghost = row->levelIndicatorGhost[2]->transform();
  Seconds(0.1);
  EXPECT_LT(ghost.localScale().x, 1.95f);  // from the designer's 2 towards the mark's size
  EXPECT_GT(ghost.localScale().x, 1.7f);
  EXPECT_EQ(ghost.localScale().z, 1);
  Seconds(1.5);
  EXPECT_EQ(Ghosts(), "..*...");  // still on its mark
  Seconds(0.5);  // about two real seconds in all
  EXPECT_EQ(Ghosts(), "......");
  EXPECT_NEAR(ghost.localScale().x, 1, 1e-3);

  // Two levels at once animate the last one's mark only.
  row->UpdateLevel(6, -1);
  EXPECT_EQ(Ghosts(), "....*.");
}

TEST_F(LevelIndicatorTest, ALevelWithoutAGhostAnimatesNothing) {
  Make();
  row->UpdateLevel(6, -1);
  row->UpdateLevel(7, -1);  // the last mark's ghost
  EXPECT_EQ(Ghosts(), ".....*");
  Seconds(2.2);
  row->UpdateLevel(8, -1);  // no ninth ghost: skipped, and the level is remembered
  row->UpdateLevel(9, -1);
  EXPECT_EQ(Ghosts(), "......");
  EXPECT_EQ(row->lastUpdatedLevel, 9);
  EXPECT_EQ(Looks(), "AAAAAA");
}

TEST_F(LevelIndicatorTest, OnePlusPerTenShotDownsBeyondTheFirstInTheBestLastLevel) {
  struct Case {
    int best;
    const char* text;
  };
  const Case cases[] = {{0, ""}, {1, ""}, {10, ""}, {11, "+ "}, {20, "+ "}, {21, "+ + "}, {31, "+ + + "},
                        {45, "+ + + "}, {999, "+ + + "}, {-5, ""}};
  Make();
  const engine::UIText& text = Find<engine::UIText>("Plus");
  for (const Case& c : cases) {
    game::Game::stats.maxKillsInLastLevel = c.best;
    row->UpdateLevel(2, -1);
    EXPECT_EQ(text.text(), c.text) << c.best;
  }
}

TEST_F(LevelIndicatorTest, ARowWithoutAnExtensionTextStillShowsTheLevel) {
  Spawn(Row(2, 2, false));
  row = &Find<game::LevelIndicator>("Level Row");
  engine->Frame();
  game::Game::stats.maxKillsInLastLevel = 40;
  row->UpdateLevel(2, -1);
  EXPECT_EQ(Looks(), "AD");
}

TEST_F(LevelIndicatorTest, ARowItsLooksCannotBeReadFromIsRefused) {
  ExpectLoadError(Row(1, 1), "/entities/0/components/1", "levelIndicatorItem needs at least 2 marks");
  ExpectLoadError(Row(6, 5), "/entities/0/components/1", "levelIndicatorGhost needs one ghost per mark (6), has 5");
  ExpectLoadError(Row(2, 2), "", "");
  ExpectLoadError(R"({ "name": "G", "components": [ { "type": "LevelIndicatorGhost" } ] })",
                  "/entities/0/components/0", "needs a UIImage on its entity");
}

}  // namespace
