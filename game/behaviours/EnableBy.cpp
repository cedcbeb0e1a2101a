/*
 * Decides whether its entity is active by combining a random draw with a range test on a game
 * value. EnableDisableBy draws first, then passes the result to the method for the chosen
 * condition, which ends in SetActiveInRange; AlwaysEnable uses the draw alone.
 */
#include "game/behaviours/EnableBy.h"

#include "engine/core/Engine.h"
#include "game/progress/Game.h"

namespace game {

void EnableBy::Register(engine::Registry& r) {
  r.Register<EnableBy>("EnableBy")
      .Field("condition", &EnableBy::condition)
      .Field("minValue", &EnableBy::minValue)
      .Field("maxValue", &EnableBy::maxValue)
      .Field("useProbability", &EnableBy::useProbability)
      .Field("probability", &EnableBy::probability)
      .Field("inverted", &EnableBy::inverted)
      .Operation("EnableDisableBy", &EnableBy::EnableDisableBy)
      .Validate([](EnableBy& e) -> std::string {
        // The range matters only when the chance is in use, so an unused probability may hold any
        // number.
        if (e.useProbability && (e.probability < 1 || e.probability > 10)) return "probability must be within 1..10";
        return "";
      });
}

void EnableBy::EnableDisableBy() {
  // The chance is drawn on every evaluation, also when the condition fails.
  const bool p = RequestStateByProbability();
  switch (condition) {
    case DataTypes::EnableByCondition::AlwaysEnable:
      entity().SetActive(p);
      break;
    case DataTypes::EnableByCondition::Score:
      EnableDisableByScore(p);
      break;
    case DataTypes::EnableByCondition::Kills:
      EnableDisableByKills(p);
      break;
    case DataTypes::EnableByCondition::Level:
      EnableDisableByLevel(p);
      break;
  }
}

bool EnableBy::RequestStateByProbability() {
  // Without a chance the answer is true, and inverted has no effect.
  if (!useProbability) return true;
  // With probability 3 the draw is 0, 1, 2 or 3 and only 0 hits: a chance of 1 in 4, or 3 in 4
  // when inverted.
  const bool hit = engine().random().Range(0, probability + 1) == 0;  // 0..probability inclusive
  return inverted ? !hit : hit;
}

void EnableBy::EnableDisableByKills(bool probabilitySubcondition) {
  kills = Game::playerAlive ? Game::kills : 0;
  SetActiveInRange(kills, probabilitySubcondition);
}

void EnableBy::EnableDisableByScore(bool probabilitySubcondition) {
  // A Score condition can therefore pass only if minValue to maxValue includes 0.
  score = 0;  // the game keeps no score
  SetActiveInRange(score, probabilitySubcondition);
}

void EnableBy::EnableDisableByLevel(bool probabilitySubcondition) {
  // With no living player the level counts as 1, where kills count as 0.
  level = Game::playerAlive ? Game::level : 1;
  SetActiveInRange(level, probabilitySubcondition);
}

void EnableBy::SetActiveInRange(int value, bool probabilitySubcondition) {
  // Both ends count: with 2 to 5, a value of 5 passes and 6 does not.
  entity().SetActive(minValue <= value && value <= maxValue && probabilitySubcondition);
}

}  // namespace game
