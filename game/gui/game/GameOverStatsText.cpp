/*
 * Turns the counters of the finished game into one sentence for the game-over screen.
 * PopulateWithContent asks Choose for the kind of figure, builds the text around it with WrapVal
 * and MS, and hands the upper-cased result to the text line held by the parent GUIGame. Choose and
 * the texts read the static counters in Game at the moment of the call, so it has to run while
 * those still hold the finished game's values.
 */
#include "game/gui/game/GameOverStatsText.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIText.h"
#include "game/gui/game/GUIGame.h"
#include "game/progress/Game.h"

namespace game {

void GameOverStatsText::Register(engine::Registry& r) {
  r.RegisterEnum<MinistatToShow>("GameOverStatsText.MinistatToShow",
                                 {{"unset", MinistatToShow::unset},
                                  {"levelReached", MinistatToShow::levelReached},
                                  {"shotdowns", MinistatToShow::shotdowns},
                                  {"shotdownsInLastLevel", MinistatToShow::shotdownsInLastLevel},
                                  {"diamonds", MinistatToShow::diamonds},
                                  {"parachutes", MinistatToShow::parachutes},
                                  {"collapsedStructures", MinistatToShow::collapsedStructures},
                                  {"nothing", MinistatToShow::nothing}});
  r.Register<GameOverStatsText>("GameOverStatsText")
      .Field("parentGUIGame", &GameOverStatsText::parentGUIGame)
      .Operation("PopulateWithContent", &GameOverStatsText::PopulateWithContent);
}

std::string GameOverStatsText::WrapVal(int i) { return WrapVal(std::to_string(i)); }
std::string GameOverStatsText::WrapVal(const std::string& s) { return "<size=48> " + s + " </size>"; }
// No ending for 0 or 1: MS(1) gives "" and MS(2) gives "s".
std::string GameOverStatsText::MS(int i) { return i >= 2 ? "s" : ""; }

GameOverStatsText::MinistatToShow GameOverStatsText::Choose() {
  // The text shows one less than this counter, so the test asks for at least 2: a counter of 2 is
  // shown as 1, and a counter of 1 would be shown as 0.
  if (Game::level == Game::highestLevelAvailable && Game::killsInLastLevel > 1) return MinistatToShow::shotdownsInLastLevel;
  // Reached for the first time ever in this game: its counter is exactly 1.
  const int reachedCount[] = {0,
                              0,
                              Game::stats.secondLevelReached,
                              Game::stats.thirdLevelReached,
                              Game::stats.fourthLevelReached,
                              Game::stats.fifthLevelReached,
                              Game::stats.sixthLevelReached};
  // The range test must stay ahead of the array access: reachedCount has entries 0 to 6, and the
  // first two are fillers for levels that are never looked up.
  if (Game::level >= 2 && Game::level <= 6 && Game::level == Game::GetHighestLevelReached() &&
      reachedCount[Game::level] == 1)
    return MinistatToShow::levelReached;
  const int gems = Game::collectables, chutes = Game::parachutes, buildings = Game::collapsedStructures,
            kills = Game::kills;
  // Strictly greater: on a tie the later one wins.
  if (gems > chutes && gems > buildings && gems > kills) return MinistatToShow::diamonds;
  // Gems need no test from here on: if the line above failed, another counter is at least as high.
  // With gems 5, parachutes 5, buildings 2 and kills 3, parachutes win.
  if (chutes > buildings && chutes > kills) return MinistatToShow::parachutes;
  if (buildings > kills) return MinistatToShow::collapsedStructures;
  // Kills are now at least as high as the other three, so a value below 1 means that none of them
  // has anything to show.
  if (kills < 1) return MinistatToShow::nothing;
  return MinistatToShow::shotdowns;
}

void GameOverStatsText::PopulateWithContent() {
  show = Choose();
  std::string text;
  switch (show) {
    case MinistatToShow::levelReached: {
      const int n = Game::GetHighestLevelReached();
      text = "这次你到了\n等级 " + WrapVal(n) + "!";
      break;
    }
    case MinistatToShow::shotdownsInLastLevel: {
      // One less than the shot-downs there, as the game has always shown it.
      const int n = std::clamp(Game::killsInLastLevel - 1, 0, 999);
      text = "这次是 " + WrapVal(n) + " 击落" + MS(n) + "\n最后一关";
      break;
    }
    case MinistatToShow::diamonds:
      text = "这次你收集了\n" + WrapVal(Game::collectables) + " 币" + MS(Game::collectables) + "!";
      break;
    case MinistatToShow::parachutes:
      text = "这次你收集了\n" + WrapVal(Game::parachutes) + " 降落伞" + MS(Game::parachutes) + "!";
      break;
    case MinistatToShow::collapsedStructures:
      text = "这次你毁了\n" + WrapVal(Game::collapsedStructures) + " 建筑" + MS(Game::collapsedStructures) + "!";
      break;
    case MinistatToShow::shotdowns:
      text = "这次是 " + WrapVal(Game::kills) + " 击落" + MS(Game::kills) + "!";
      break;
    case MinistatToShow::nothing:
    case MinistatToShow::unset: showText.clear(); return;  // the line stays as it is (empty)
  }
  showText = engine::ToUpperLatin(text);
  const GUIGame* gui = parentGUIGame.Get();
  // The choice and showText are already stored by now, so they stay readable even when no GUI or
  // text line is set.
  if (engine::UIText* line = gui ? gui->gameOverStatsText.Get() : nullptr) line->SetText(showText);
}

}  // namespace game
