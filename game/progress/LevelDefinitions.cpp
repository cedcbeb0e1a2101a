#include "game/progress/LevelDefinitions.h"

#include <string>

#include "game/progress/Game.h"

namespace game {

namespace {

// Every reachable level needs an entry, and since a boss always raises the
// level, the last one must have none.
std::string CheckLevels(LevelDefinitions& d) {
  if (d.levels.size() < static_cast<size_t>(Game::highestLevelAvailable))
    return "levels needs an entry for each of the " + std::to_string(Game::highestLevelAvailable) + " levels, has " +
           std::to_string(d.levels.size());
  for (size_t n = 0; n < d.levels.size(); ++n) {
    const Level& l = d.levels[n];
    if (l.enemiesSimultaneously < 0 || l.enemiesSimultaneously > 3)
      return "levels/" + std::to_string(n) + "/enemiesSimultaneously must be 0..3, is " +
             std::to_string(l.enemiesSimultaneously);
  }
  if (d.levels[Game::highestLevelAvailable - 1].bossAIPlanePrefab)
    return "levels/" + std::to_string(Game::highestLevelAvailable - 1) +
           " is the last level and must have no bossAIPlanePrefab";
  return "";
}

}  // namespace

void LevelDefinitions::Register(engine::Registry& r) {
  r.RegisterRecord<Level>("Level")
      .Field("enemiesSimultaneously", &Level::enemiesSimultaneously)
      .Field("enemyAIPlanePrefabs", &Level::enemyAIPlanePrefabs)
      .Field("bossAIPlanePrefab", &Level::bossAIPlanePrefab)
      .Field("aiPlanePrefabs", &Level::aiPlanePrefabs);
  r.Register<LevelDefinitions>("LevelDefinitions").Field("levels", &LevelDefinitions::levels).Validate(CheckLevels);
}

}  // namespace game
