// The level table: entry n - 1 describes level n (Game::GetCurrentLevelIndex).
// Lives in the game scene; the game manager and the AI plane manager read it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace game {

struct Level {
  int enemiesSimultaneously = 0;  // 0..3; also the shot-downs that bring in the boss
  std::vector<engine::TemplateRef> enemyAIPlanePrefabs;
  engine::TemplateRef bossAIPlanePrefab;  // none: the enemy phase never ends (the last level)
  std::vector<engine::TemplateRef> aiPlanePrefabs;  // empty: free planes keep their own template

  // With 0 enemies or no enemy template the level opens with its boss.
  bool BeginsWithBoss() const { return enemyAIPlanePrefabs.empty() || enemiesSimultaneously == 0; }
};

class LevelDefinitions : public engine::Component {
 public:
  std::vector<Level> levels;

  // The entry at `index`, or null outside the table.
  const Level* LevelAt(int index) const {
    return index >= 0 && static_cast<size_t>(index) < levels.size() ? &levels[static_cast<size_t>(index)] : nullptr;
  }

  static void Register(engine::Registry& registry);
};

}  // namespace game
