/*
 * Checks which one-line statistic the game-over screen picks from the game's counters, and its
 * exact wording. A table pairs counter values with the expected choice and text. Each row is
 * written into the static game state, the component is asked to fill itself, and its choice, its
 * own text and the text on screen are compared.
 */
#include "game/gui/game/GameOverStatsText.h"

#include <string>

#include "engine/ui/UIText.h"
#include "tests/game/gui/game/GuiFixture.h"

namespace {

using guitest::GuiFixture;
using Ministat = game::GameOverStatsText::MinistatToShow;

class GameOverStatsTextTest : public GuiFixture {};

TEST_F(GameOverStatsTextTest, TheMinistatSaysWhatSaysMostAboutTheGameJustEnded) {
  struct Case {
    const char* name;
    int level, killsInLastLevel, kills, gems, chutes, buildings;
    // Indexed by level minus 2. At level 3, reached[1] == 1 counts as a first arrival and 2 does
    // not; at level 2, {1, 1, 0, 0, 0} does not either, as level 3 was reached too.
    int reached[5];  // how often levels 2..6 were ever reached
    Ministat show;
    const char* text;
  };
  // Last-level shot-downs outrank even a first arrival at level 6, but only from 2 up, as the
  // number shown is one less (5 gives 4). Otherwise the largest count wins; gems lose the ties
  // tested here.
  const Case cases[] = {
      {"five in the last level: one less, plural", 6, 5, 30, 9, 9, 9, {4, 3, 2, 2, 1}, Ministat::shotdownsInLastLevel,
       "这次是 <SIZE=48> 4 </SIZE> 击落S\n最后一关"},
      {"two in the last level: one, no plural", 6, 2, 3, 0, 0, 0, {4, 3, 2, 2, 2}, Ministat::shotdownsInLastLevel,
       "这次是 <SIZE=48> 1 </SIZE> 击落\n最后一关"},
      {"one in the last level, first time there", 6, 1, 3, 0, 0, 0, {4, 3, 2, 2, 1}, Ministat::levelReached,
       "这次你到了\n等级 <SIZE=48> 6 </SIZE>!"},
      {"first arrival at level 3 whatever the rest", 3, 0, 12, 20, 5, 3, {2, 1, 0, 0, 0}, Ministat::levelReached,
       "这次你到了\n等级 <SIZE=48> 3 </SIZE>!"},
      {"level 3 reached before", 3, 0, 2, 0, 0, 0, {2, 2, 0, 0, 0}, Ministat::shotdowns,
       "这次是 <SIZE=48> 2 </SIZE> 击落S!"},
      {"a level below the best", 2, 0, 1, 0, 0, 0, {1, 1, 0, 0, 0}, Ministat::shotdowns,
       "这次是 <SIZE=48> 1 </SIZE> 击落!"},
      {"gems tie parachutes: the parachutes", 1, 0, 2, 3, 3, 0, {0, 0, 0, 0, 0}, Ministat::parachutes,
       "这次你收集了\n<SIZE=48> 3 </SIZE> 降落伞S!"},
      {"gems strictly most", 1, 0, 2, 4, 3, 0, {0, 0, 0, 0, 0}, Ministat::diamonds,
       "这次你收集了\n<SIZE=48> 4 </SIZE> 币S!"},
      {"one building", 1, 0, 0, 0, 0, 1, {0, 0, 0, 0, 0}, Ministat::collapsedStructures,
       "这次你毁了\n<SIZE=48> 1 </SIZE> 建筑!"},
      {"gems tie shot-downs: the shot-downs", 1, 0, 2, 2, 0, 0, {0, 0, 0, 0, 0}, Ministat::shotdowns,
       "这次是 <SIZE=48> 2 </SIZE> 击落S!"},
      {"nothing at all", 1, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0}, Ministat::nothing, ""},
  };
  SpawnInterface();
  auto& stats = Find<game::GameOverStatsText>("Ministat");
  auto& line = Find<engine::UIText>("Ministat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The interface and these statics outlive a row, so every row sets them all.
    game::Game::level = c.level;
    game::Game::killsInLastLevel = c.killsInLastLevel;
    game::Game::kills = c.kills;
    game::Game::collectables = c.gems;
    game::Game::parachutes = c.chutes;
    game::Game::collapsedStructures = c.buildings;
    game::Stats& s = game::Game::stats;
    s.secondLevelReached = c.reached[0];
    s.thirdLevelReached = c.reached[1];
    s.fourthLevelReached = c.reached[2];
    s.fifthLevelReached = c.reached[3];
    s.sixthLevelReached = c.reached[4];
    // Clears the previous row's text, so that it cannot satisfy the check below.
    line.SetText("");
    stats.PopulateWithContent();
    EXPECT_EQ(stats.show, c.show);
    EXPECT_EQ(stats.showText, c.text);
    EXPECT_EQ(line.text(), c.text);
  }
}

}  // namespace
