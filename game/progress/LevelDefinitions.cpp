#include "game/progress/LevelDefinitions.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Template.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/progress/Game.h"

namespace game {

namespace {

// What an AI slot needs of a model: it flies, breaks and says what it is.
std::string CheckPlaneTemplate(const engine::TemplateRef& t, const std::string& place) {
  if (!t) return place + " must name a plane template";
  const engine::Entity& root = t.get()->root();
  const char* missing = !root.GetComponent<FlightModel>()            ? "FlightModel"
                        : !root.GetComponent<PlaneBehavioralModel>() ? "PlaneBehavioralModel"
                        : !root.GetComponent<PlaneSpecifics>()       ? "PlaneSpecifics"
                                                                     : nullptr;
  if (missing)
    return place + " (template " + t.get()->name() + ") needs a " + missing + " on its root, as every plane has";
  return "";
}

std::string CheckTemplates(const std::vector<engine::TemplateRef>& list, const std::string& place) {
  for (size_t k = 0; k < list.size(); ++k) {
    std::string problem = CheckPlaneTemplate(list[k], place + "/" + std::to_string(k));
    if (!problem.empty()) return problem;
  }
  return "";
}

// Every reachable level needs an entry. A boss always raises the level, so the
// last level (the sixth, and the table's last entry) must have none, and a
// level that opens with its boss must have one; a boss-less level's enemy
// phase never ends, so it needs enemies to fight.
std::string CheckLevels(LevelDefinitions& d) {
  if (d.levels.size() < static_cast<size_t>(Game::highestLevelAvailable))
    return "levels needs an entry for each of the " + std::to_string(Game::highestLevelAvailable) + " levels, has " +
           std::to_string(d.levels.size());
  for (size_t n = 0; n < d.levels.size(); ++n) {
    const Level& l = d.levels[n];
    const std::string place = "levels/" + std::to_string(n);
    if (l.enemiesSimultaneously < 0 || l.enemiesSimultaneously > 3)
      return place + "/enemiesSimultaneously must be 0..3, is " + std::to_string(l.enemiesSimultaneously);
    std::string problem = CheckTemplates(l.enemyAIPlanePrefabs, place + "/enemyAIPlanePrefabs");
    if (problem.empty() && l.bossAIPlanePrefab) problem = CheckPlaneTemplate(l.bossAIPlanePrefab, place + "/bossAIPlanePrefab");
    if (problem.empty()) problem = CheckTemplates(l.aiPlanePrefabs, place + "/aiPlanePrefabs");
    if (!problem.empty()) return problem;
    const bool last = n + 1 == d.levels.size() || n + 1 == static_cast<size_t>(Game::highestLevelAvailable);
    if (last && l.bossAIPlanePrefab)
      return place + " is the last level and must have no bossAIPlanePrefab: shooting it down would raise the level "
                     "past the table";
    if (!l.bossAIPlanePrefab && l.BeginsWithBoss())
      return place + " has no bossAIPlanePrefab, so it needs enemiesSimultaneously of at least 1 and at least one "
                     "enemyAIPlanePrefabs entry (with neither it would open with a boss it does not have)";
  }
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
