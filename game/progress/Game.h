// The process-wide state of play: the game in progress (level, phase, lives,
// kills), the lifetime statistics and their persistence, play-time measuring,
// the selected plane and the player's assets. All static: it outlives scene
// loads so the menu and the game see the same values.
#pragma once

#include <string>

#include "game/progress/PlayerAssets.h"

namespace engine {
class Registry;
}

namespace game {

// Lifetime statistics; each is stored under its own key, default 0.
struct Stats {
  int games = 0;
  int secondLevelReached = 0;
  int thirdLevelReached = 0;
  int fourthLevelReached = 0;
  int fifthLevelReached = 0;
  int sixthLevelReached = 0;
  int hits = 0;
  int kills = 0;
  int maxKillsInLastLevel = 0;
  int shotsFired = 0;
  int collapsedStructures = 0;
  int parachutes = 0;
  int collectables = 0;
  int deathsByCrash = 0;
  int deathsByShotdown = 0;
  int socialShares = 0;
  int continues = 0;
  int adsWatched = 0;
  int gameplayTime = 0;  // seconds
};

class Game {
 public:
  enum class LevelPhase { unset = 0, enemyAIFight = 1, bossAIFight = 2 };

  static inline bool playerAlive = false;
  static inline int level = 1;            // 1-based
  static inline LevelPhase levelPhase = LevelPhase::unset;  // the AI plane manager's; a new game keeps it
  static inline int lives = 3;            // counting the life in play
  static inline int kills = 0;
  static inline int killsInLastLevel = 0;  // kills while level was 6 (the last boss's kill included)
  static inline int continues = 0;
  static inline int parachutes = 0;
  static inline int collectables = 0;
  static inline int collapsedStructures = 0;
  static inline Stats stats;
  static constexpr int highestLevelAvailable = 6;
  static inline float statsGameplayTimeMeasuringBeginTimestamp = 0;  // real seconds
  static inline bool statsGameplayTimeMeasuring = false;
  static constexpr const char* defaultPlaneID = "plane_01_kestrel";
  static inline std::string selectedPlayerPlaneID;  // empty until loaded
  static inline PlayerAssets playerAssets;
  static inline int i = 0;

  static constexpr const char* selectedPlaneKey = "player_selected_plane_id";

  Game() = delete;

  static void Init();
  static void StatsLoad();
  static void LoadSelectedPlayerPlaneID();
  static std::string GetSelectedPlayerPlaneID();
  static void SetSelectedPlayerPlaneID(const std::string& id);

  static void InitNewGameValues();
  static void InitGameContinueValues();
  static int GetCurrentLevelIndex();
  static void IncrementLevel();
  static void IncrementLives(int maxValue);
  static void DecrementLives();
  static void IncrementKills();
  static void IncrementContinues();
  static int GetHighestLevelReached();

  static void StatsAddGame();
  static void StatsAddHit();
  static void StatsAddKill();
  static void StatsAddShotFired();
  static void StatsAddCollapsedStructures();
  static void StatsAddParachute();
  static void StatsAddCollectable();
  static void StatsAddDeathByCrash();
  static void StatsAddDeathByShotdown();
  static void StatsAddSocialShare();
  static void StatsAddContinue();
  static void StatsAddAdWatched();
  static void StatsCheckMaxKillsInLastLevel();
  static void StatsAddGameplayTime(int seconds);
  // The game has no clock of its own: callers pass the engine's real time
  // (seconds since start, unaffected by the time scale).
  static void StatsGameplayTimeStartMeasuring(double realTimeNow);
  static void StatsGameplayTimeEndMeasuring(double realTimeNow);

  // The enumeration for scene files.
  static void Register(engine::Registry& registry);
};

// "unset", "enemyAIFight" or "bossAIFight", as the trace writes the phase.
const char* LevelPhaseName(Game::LevelPhase phase);

}  // namespace game
