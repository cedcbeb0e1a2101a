// Switches its own entity on or off by a game condition (kills, level) and a
// chance. It has no hooks: the world calls EnableDisableBy whenever the entity's
// tile or owner moves.
#pragma once

#include "engine/core/Component.h"
#include "game/progress/DataTypes.h"

namespace engine {
class Registry;
}

namespace game {

class EnableBy : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  DataTypes::EnableByCondition condition = DataTypes::EnableByCondition::AlwaysEnable;
  int minValue = 0;  // inclusive range of the tested value
  int maxValue = 0;
  bool useProbability = false;
  int probability = 1;  // 1..10: active with chance 1 / (probability + 1), checked at load
  bool inverted = false;  // the chance becomes probability / (probability + 1)
  int kills = 0;          // last tested values
  int score = 0;
  int level = 0;

  void EnableDisableBy();
  bool RequestStateByProbability();
  void EnableDisableByKills(bool probabilitySubcondition);
  void EnableDisableByScore(bool probabilitySubcondition);
  void EnableDisableByLevel(bool probabilitySubcondition);

 private:
  void SetActiveInRange(int value, bool probabilitySubcondition);
};

}  // namespace game
