/*
 * Keeps the counters of the current run and the lifetime statistics in static members, and saves
 * the statistics to the preference store as they change. A table ties each statistic to its store
 * key; StatsLoad walks it to read the values, and Add and Write look a key up in it to save one.
 * Init has to run before statistics are counted: they start at 0, so an earlier Add would store 1
 * over the saved total. Without a store the values live in memory.
 */
#include "game/progress/Game.h"

#include <array>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/Registry.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"

namespace game {

namespace {

struct StatKey {
  const char* key;
  int Stats::*field;
};

// StatsLoad and KeyStringOf both rely on this table, so a new field of Stats needs a row here to
// be loaded and to be saved under its own key.
constexpr StatKey statKeys[] = {
    {"stats_games", &Stats::games},
    {"stats_secondlevelreached", &Stats::secondLevelReached},
    {"stats_thirdlevelreached", &Stats::thirdLevelReached},
    {"stats_fourthlevelreached", &Stats::fourthLevelReached},
    {"stats_fifthlevelreached", &Stats::fifthLevelReached},
    {"stats_sixthlevelreached", &Stats::sixthLevelReached},
    {"stats_hits", &Stats::hits},
    {"stats_kills", &Stats::kills},
    {"stats_maxkillsinlastlevel", &Stats::maxKillsInLastLevel},
    {"stats_shotsfired", &Stats::shotsFired},
    {"stats_collapsedstructures", &Stats::collapsedStructures},
    {"stats_parachutes", &Stats::parachutes},
    {"stats_collectables", &Stats::collectables},
    {"stats_deathsbycrash", &Stats::deathsByCrash},
    {"stats_deathsbyshotdown", &Stats::deathsByShotdown},
    {"stats_socialshares", &Stats::socialShares},
    {"stats_continues", &Stats::continues},
    {"stats_adswatched", &Stats::adsWatched},
    {"stats_gameplaytime", &Stats::gameplayTime},
};

// The keys as strings, made once: a key built for each write (a shot fired,
// a hit) would cost an allocation in the middle of play.
const std::string& KeyStringOf(int Stats::*field) {
  static const auto keys = [] {
    std::array<std::string, std::size(statKeys)> k;
    for (size_t n = 0; n < k.size(); ++n) k[n] = statKeys[n].key;
    return k;
  }();
  for (size_t n = 0; n < keys.size(); ++n)
    if (statKeys[n].field == field) return keys[n];
  static const std::string none;
  return none;
}

void Write(int Stats::*field) {
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(KeyStringOf(field), Game::stats.*field);
}

// Raises the value in memory first, since Write saves whatever Game::stats holds at that moment.
void Add(int Stats::*field) {
  ++(Game::stats.*field);
  Write(field);
}

}  // namespace

void Game::Init() {
  StatsLoad();
  playerAssets.Load();
  LoadSelectedPlayerPlaneID();
}

void Game::StatsLoad() {
  engine::PreferenceStore* store = GetPreferenceStore();
  for (const StatKey& k : statKeys) stats.*k.field = store ? store->GetInt(k.key, 0) : 0;
}

void Game::LoadSelectedPlayerPlaneID() {
  engine::PreferenceStore* store = GetPreferenceStore();
  selectedPlayerPlaneID = store ? store->GetString(selectedPlaneKey, defaultPlaneID) : defaultPlaneID;
}

std::string Game::GetSelectedPlayerPlaneID() {
  // An empty ID means not loaded yet, so the first use loads it even when Init has not run.
  if (selectedPlayerPlaneID.empty()) LoadSelectedPlayerPlaneID();
  return selectedPlayerPlaneID;
}

void Game::SetSelectedPlayerPlaneID(const std::string& id) {
  selectedPlayerPlaneID = id;
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetString(selectedPlaneKey, id);
}

// Resets the run's counters; lifetime statistics, the selected plane and the assets carry over.
void Game::InitNewGameValues() {
  lives = 3;
  kills = 0;
  killsInLastLevel = 0;
  level = 1;
  continues = 0;
  parachutes = 0;
  collectables = 0;
  collapsedStructures = 0;
}

// Touches lives alone, so level and kills carry on from the run that ended.
void Game::InitGameContinueValues() { lives = 1; }

int Game::GetCurrentLevelIndex() { return level - 1; }

// Counts the level just entered: going from 2 to 3 adds one to thirdLevelReached. Values above 6
// have no counter.
void Game::IncrementLevel() {
  ++level;
  switch (level) {
    case 2: Add(&Stats::secondLevelReached); break;
    case 3: Add(&Stats::thirdLevelReached); break;
    case 4: Add(&Stats::fourthLevelReached); break;
    case 5: Add(&Stats::fifthLevelReached); break;
    case 6: Add(&Stats::sixthLevelReached); break;
    default: break;
  }
}

void Game::IncrementLives(int maxValue) {
  ++lives;
  if (lives > maxValue) lives = maxValue;
}

void Game::DecrementLives() {
  --lives;
  if (lives < 0) lives = 0;
}

void Game::IncrementKills() {
  ++kills;
  StatsAddKill();
  if (level == 6) {
    ++killsInLastLevel;
    StatsCheckMaxKillsInLastLevel();
  }
}

void Game::IncrementContinues() {
  ++continues;
  StatsAddContinue();
}

// Finds the first level whose counter is still 0 and returns the one before it. With counters 3,
// 1, 0, 0, 0 the loop stops at i = 4 and returns 3; with all at 0 it returns 1.
int Game::GetHighestLevelReached() {
  const int reached[] = {stats.secondLevelReached, stats.thirdLevelReached, stats.fourthLevelReached,
                         stats.fifthLevelReached, stats.sixthLevelReached};
  for (i = 2; i <= 6; ++i)
    if (reached[i - 2] == 0) return i - 1;
  return 6;
}

void Game::StatsAddGame() { Add(&Stats::games); }
void Game::StatsAddHit() { Add(&Stats::hits); }
void Game::StatsAddKill() { Add(&Stats::kills); }
void Game::StatsAddShotFired() { Add(&Stats::shotsFired); }
void Game::StatsAddCollapsedStructures() {
  // Two tallies: this one restarts with a new game, the one Add raises is for life and saved.
  // Parachutes and collectables below work alike.
  ++collapsedStructures;
  Add(&Stats::collapsedStructures);
}
void Game::StatsAddParachute() {
  ++parachutes;
  Add(&Stats::parachutes);
}
void Game::StatsAddCollectable() {
  ++collectables;
  Add(&Stats::collectables);
}
void Game::StatsAddDeathByCrash() { Add(&Stats::deathsByCrash); }
void Game::StatsAddDeathByShotdown() { Add(&Stats::deathsByShotdown); }
void Game::StatsAddSocialShare() { Add(&Stats::socialShares); }
void Game::StatsAddContinue() { Add(&Stats::continues); }
void Game::StatsAddAdWatched() { Add(&Stats::adsWatched); }

void Game::StatsCheckMaxKillsInLastLevel() {
  if (killsInLastLevel > stats.maxKillsInLastLevel) {
    stats.maxKillsInLastLevel = killsInLastLevel;
    Write(&Stats::maxKillsInLastLevel);
  }
}

void Game::StatsAddGameplayTime(int seconds) {
  stats.gameplayTime += seconds;
  Write(&Stats::gameplayTime);
}

// A second start without an end between them moves the begin time, and the time before it is not
// counted.
void Game::StatsGameplayTimeStartMeasuring(double realTimeNow) {
  statsGameplayTimeMeasuring = true;
  statsGameplayTimeMeasuringBeginTimestamp = static_cast<float>(realTimeNow);
}

void Game::StatsGameplayTimeEndMeasuring(double realTimeNow) {
  // An end without a start adds nothing, so the same stretch is not counted twice.
  if (!statsGameplayTimeMeasuring) return;
  statsGameplayTimeMeasuring = false;
  // nearbyint under the default rounding mode: halves go to the even neighbour.
  double elapsed = realTimeNow - static_cast<double>(statsGameplayTimeMeasuringBeginTimestamp);
  // From 10.0 to 72.5 s is 62.5, which adds 62; 63.5 would add 64.
  StatsAddGameplayTime(static_cast<int>(std::nearbyint(elapsed)));
}

void Game::Register(engine::Registry& r) {
  r.RegisterEnum<LevelPhase>("Game.LevelPhase", {{"unset", LevelPhase::unset},
                                                 {"enemyAIFight", LevelPhase::enemyAIFight},
                                                 {"bossAIFight", LevelPhase::bossAIFight}});
}

const char* LevelPhaseName(Game::LevelPhase phase) {
  switch (phase) {
    case Game::LevelPhase::unset: return "unset";
    case Game::LevelPhase::enemyAIFight: return "enemyAIFight";
    case Game::LevelPhase::bossAIFight: return "bossAIFight";
  }
  // Reached for a value outside the enumerators, which a cast can produce.
  return "unset";
}

}  // namespace game
