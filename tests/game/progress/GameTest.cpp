/*
 * Checks the game's static state and the part of it that is kept in a preference store: levels,
 * lives, kills, play time, credits and planes. The fixture hands the game a store, loads the state
 * from it and resets the values of a run, because the static state is shared by the tests in a
 * process. Most tests then call an operation and read the result from the static fields, the
 * store's keys or both. The last two fork a child that writes to a file and dies by SIGKILL, after
 * which the parent loads that file and compares.
 */
#include "game/progress/Game.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <random>

#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

// Game is static: each test gets a fresh in-memory store (or a file) and
// reloads the state from it.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { Use(std::make_unique<engine::PreferenceStore>()); }
  // The game holds a plain pointer to the store. It is cleared here because the fixture, which
  // owns the store, is destroyed right after.
  void TearDown() override { SetPreferenceStore(nullptr); }
  // Also called within a test, to load what a child process left in a file. The store has to be
  // set before Init, which reads from it.
  void Use(std::unique_ptr<engine::PreferenceStore> s) {
    store = std::move(s);
    SetPreferenceStore(store.get());
    Game::selectedPlayerPlaneID.clear();
    Game::Init();
    Game::InitNewGameValues();
    // A measurement left running by one test would otherwise let the next test's end of measuring
    // add play time.
    Game::statsGameplayTimeMeasuring = false;
  }
  std::unique_ptr<engine::PreferenceStore> store;
};

// The first plane counts as purchased although nothing is stored, so a new player owns one plane
// with 0 credits.
TEST_F(GameTest, NothingStoredGivesDefaults) {
  EXPECT_EQ(Game::stats.games, 0);
  EXPECT_EQ(Game::stats.gameplayTime, 0);
  EXPECT_EQ(Game::GetSelectedPlayerPlaneID(), "plane_01_kestrel");
  EXPECT_EQ(Game::GetHighestLevelReached(), 1);
  EXPECT_EQ(Game::playerAssets.credits, 0);
  EXPECT_TRUE(Game::playerAssets.IsPlanePurchased("plane_01_kestrel"));
  EXPECT_EQ(Game::playerAssets.PurchasedPlanesCount(), 1);
}

TEST_F(GameTest, HighestLevelReachedIsTheUnbrokenRunFromLevelTwo) {
  struct Case {
    int second, third, fourth, fifth, sixth, expected;
  };
  // A level counts when its number is above 0 and so do all before it. In {3, 2, 0, 1, 1} levels
  // two and three were reached and four was not, so the answer is 3 whatever five and six say.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 1}, {0, 4, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 2}, {3, 2, 0, 1, 1, 3},
      {5, 4, 3, 2, 0, 5}, {1, 1, 1, 1, 1, 6}, {9, 0, 9, 9, 9, 2},
  };
  for (const Case& c : cases) {
    store->SetInt("stats_secondlevelreached", c.second);
    store->SetInt("stats_thirdlevelreached", c.third);
    store->SetInt("stats_fourthlevelreached", c.fourth);
    store->SetInt("stats_fifthlevelreached", c.fifth);
    store->SetInt("stats_sixthlevelreached", c.sixth);
    // The keys were written behind the game's back, so its statistics must be read again before
    // they show.
    Game::StatsLoad();
    EXPECT_EQ(Game::GetHighestLevelReached(), c.expected)
        << c.second << c.third << c.fourth << c.fifth << c.sixth;
  }
}

TEST_F(GameTest, RaisingTheLevelCountsLevelsTwoToSixOnly) {
  // Starts at level 1 and raises it six times. The raise to 7 has no key of its own, so the
  // highest level reached stays 6.
  for (int n = 2; n <= 7; ++n) Game::IncrementLevel();
  EXPECT_EQ(Game::level, 7);
  for (const char* key : {"stats_secondlevelreached", "stats_thirdlevelreached", "stats_fourthlevelreached",
                          "stats_fifthlevelreached", "stats_sixthlevelreached"})
    EXPECT_EQ(store->GetInt(key, -1), 1) << key;
  EXPECT_EQ(Game::GetHighestLevelReached(), 6);
  Game::IncrementLevel();  // 8: nothing more to count
  EXPECT_EQ(Game::stats.sixthLevelReached, 1);
}

// The argument is the cap, not the number of lives to add: from 3 lives a cap of 3 changes nothing
// and a cap of 5 gives 4. At the lower end the second decrement finds 0 and leaves it.
TEST_F(GameTest, LivesStayWithinTheirBounds) {
  Game::lives = 3;
  Game::IncrementLives(3);
  EXPECT_EQ(Game::lives, 3);
  Game::IncrementLives(5);
  EXPECT_EQ(Game::lives, 4);
  Game::lives = 7;  // above the cap already: lowered to it
  Game::IncrementLives(5);
  EXPECT_EQ(Game::lives, 5);
  Game::lives = 1;
  Game::DecrementLives();
  Game::DecrementLives();
  EXPECT_EQ(Game::lives, 0);
}

TEST_F(GameTest, KillsInTheLastLevelCountSeparatelyAndKeepTheirBest) {
  // One kill in level 5 and two in level 6 make 3 in all, of which 2 belong to the last level.
  Game::level = 5;
  Game::IncrementKills();
  EXPECT_EQ(Game::killsInLastLevel, 0);
  // The last boss's kill is counted after the level was raised: it goes into the last level.
  Game::IncrementLevel();
  Game::IncrementKills();
  Game::IncrementKills();
  EXPECT_EQ(Game::kills, 3);
  EXPECT_EQ(Game::killsInLastLevel, 2);
  EXPECT_EQ(store->GetInt("stats_kills", -1), 3);
  EXPECT_EQ(store->GetInt("stats_maxkillsinlastlevel", -1), 2);

  // This must also clear the last level's count. If it ran on from 2, the next kill would make it
  // 3 and overwrite the best.
  Game::InitNewGameValues();
  Game::level = 6;
  Game::IncrementKills();  // 1 does not beat the best of 2
  EXPECT_EQ(store->GetInt("stats_maxkillsinlastlevel", -1), 2);
}

// The spans are chosen to end in a half: 2.5 becomes 2 and 3.5 becomes 4, together 6, where
// rounding halves up would give 7. The second start drops the ten seconds since the first.
TEST_F(GameTest, PlayTimeRoundsHalvesToEvenAndCountsOncePerMeasurement) {
  Game::StatsGameplayTimeStartMeasuring(10.0);
  Game::StatsGameplayTimeEndMeasuring(12.5);
  EXPECT_EQ(Game::stats.gameplayTime, 2);
  Game::StatsGameplayTimeEndMeasuring(20.0);  // not measuring: nothing
  EXPECT_EQ(Game::stats.gameplayTime, 2);

  Game::StatsGameplayTimeStartMeasuring(20.0);
  Game::StatsGameplayTimeStartMeasuring(30.0);  // restarts from now
  Game::StatsGameplayTimeEndMeasuring(33.5);
  EXPECT_EQ(Game::stats.gameplayTime, 6);
  EXPECT_EQ(store->GetInt("stats_gameplaytime", -1), 6);
}

TEST_F(GameTest, NewGameAndContinueResetOnlyTheirValues) {
  Game::lives = 0;
  Game::kills = 9;
  Game::level = 4;
  Game::parachutes = 2;
  Game::levelPhase = Game::LevelPhase::bossAIFight;
  Game::playerAlive = true;
  Game::InitNewGameValues();
  EXPECT_EQ(Game::lives, 3);
  EXPECT_EQ(Game::kills, 0);
  EXPECT_EQ(Game::level, 1);
  EXPECT_EQ(Game::parachutes, 0);
  EXPECT_EQ(Game::levelPhase, Game::LevelPhase::bossAIFight);
  EXPECT_TRUE(Game::playerAlive);
  Game::lives = 0;
  Game::InitGameContinueValues();
  EXPECT_EQ(Game::lives, 1);
  // A new game leaves these two alone, as checked above, so the test puts them back itself for
  // those that follow.
  Game::levelPhase = Game::LevelPhase::unset;
  Game::playerAlive = false;
}

// Counts still go up in memory without a store, while a purchase does not show at all. Init then
// finds nothing to read and puts the defaults back over the game and the credits.
TEST_F(GameTest, WithoutAStoreReadsGiveDefaultsAndWritesAreSkipped) {
  SetPreferenceStore(nullptr);
  Game::StatsAddGame();
  Game::SetSelectedPlayerPlaneID("plane_03_x");
  Game::playerAssets.AddCredits(4);
  Game::playerAssets.PurchasePlane("plane_03_x");
  EXPECT_EQ(Game::stats.games, 1);
  EXPECT_FALSE(Game::playerAssets.IsPlanePurchased("plane_03_x"));
  Game::Init();
  EXPECT_EQ(Game::stats.games, 0);
  EXPECT_EQ(Game::selectedPlayerPlaneID, "plane_01_kestrel");
  EXPECT_EQ(Game::playerAssets.credits, 0);
}

// A child process changes everything through the game's operations and is then
// killed without any shutdown; a fresh store on the same file must see it all.
TEST_F(GameTest, StatisticsAndAssetsSurviveAKilledProcessKeyByKey) {
  testsupport::TempDir dir;
  const std::string path = dir.File("prefs.db");
  // The child gets its own copy of the static state, so its changes can reach the parent only
  // through the file.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Opened after the fork, since an SQLite connection must not be carried from one process into
    // another.
    engine::PreferenceStore childStore(path);
    SetPreferenceStore(&childStore);
    Game::Init();
    Game::StatsAddGame();
    Game::StatsAddGame();
    Game::StatsAddHit();
    Game::StatsAddShotFired();
    Game::StatsAddCollapsedStructures();
    Game::StatsAddParachute();
    Game::StatsAddCollectable();
    Game::StatsAddDeathByCrash();
    Game::StatsAddDeathByShotdown();
    Game::StatsAddSocialShare();
    Game::IncrementContinues();
    Game::StatsAddAdWatched();
    Game::StatsAddGameplayTime(42);
    Game::level = 1;
    Game::IncrementLevel();
    Game::IncrementKills();
    Game::SetSelectedPlayerPlaneID("plane_02_swift");
    Game::playerAssets.AddCredits(120);
    Game::playerAssets.ReduceCredits(20);
    Game::playerAssets.PurchasePlane("plane_02_swift");
    Game::playerAssets.PurchasePlane("plane_04_heron");
    // SIGKILL cannot be caught and runs no destructors, so anything the store saved only on
    // closing would be lost.
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  // The child has been waited for, so it no longer has the file open.
  Use(std::make_unique<engine::PreferenceStore>(path));
  ASSERT_TRUE(store->persistent());
  const Stats& s = Game::stats;
  EXPECT_EQ(s.games, 2);
  EXPECT_EQ(s.hits, 1);
  EXPECT_EQ(s.shotsFired, 1);
  EXPECT_EQ(s.collapsedStructures, 1);
  EXPECT_EQ(s.parachutes, 1);
  EXPECT_EQ(s.collectables, 1);
  EXPECT_EQ(s.deathsByCrash, 1);
  EXPECT_EQ(s.deathsByShotdown, 1);
  EXPECT_EQ(s.socialShares, 1);
  EXPECT_EQ(s.continues, 1);
  EXPECT_EQ(s.adsWatched, 1);
  EXPECT_EQ(s.gameplayTime, 42);
  EXPECT_EQ(s.secondLevelReached, 1);
  EXPECT_EQ(s.kills, 1);
  // The one kill came in level 2, so it counts as a kill but not towards the last level's best.
  EXPECT_EQ(s.maxKillsInLastLevel, 0);
  EXPECT_EQ(Game::GetSelectedPlayerPlaneID(), "plane_02_swift");
  // 120 added and 20 taken leave 100: purchasing the two planes charges nothing by itself.
  EXPECT_EQ(Game::playerAssets.credits, 100);
  EXPECT_EQ(store->GetString("playerassets_purchasedplanes"), "plane_01_kestrel,plane_02_swift,plane_04_heron");
  EXPECT_EQ(Game::playerAssets.PurchasedPlanesCount(), 3);
}

// Heavy writing through the game's own operations, killed at random moments:
// after every kill the store passes SQLite's integrity check and holds every
// value the child saw committed (or the one that was being written). Each
// round adds a shot and a kill, a credit (back to 0 at the cap) and, every
// 25th round, buys a plane.
TEST_F(GameTest, KillsDuringHeavyWritingLoseNoCommittedValue) {
  testsupport::TempDir dir;
  const std::string path = dir.File("prefs.db");
  // What the child reports after each whole round, sent as raw bytes, which works because both
  // ends are the same program. Planes start at 1 for the one owned from the beginning.
  struct Seen {
    int shots = 0, kills = 0, credits = 0, planes = 1;
  };
  constexpr int killCount = 10;
  // The fixed seed repeats the same numbers of rounds in each run; where in a round the kill lands
  // still depends on scheduling.
  std::mt19937 random(25);
  for (int k = 0; k < killCount; ++k) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(acks[0]);
      engine::PreferenceStore childStore(path);
      // The child leaves by _exit, which skips the cleanup inherited from the test process. The
      // codes 3 and 4 tell a store without a file from a failed report.
      if (!childStore.persistent()) _exit(3);
      SetPreferenceStore(&childStore);
      Game::Init();
      PlayerAssets& assets = Game::playerAssets;
      for (;;) {
        Game::StatsAddShotFired();
        Game::StatsAddKill();
        if (assets.MaxCreditsReached())
          assets.ReduceCredits(assets.credits);
        else
          assets.AddCredits(1);
        // The shot count is loaded from the file and goes on from child to child, so each purchase
        // has a new name: plane_25, plane_50 and so on.
        if (Game::stats.shotsFired % 25 == 0) assets.PurchasePlane("plane_" + std::to_string(Game::stats.shotsFired));
        const Seen seen{Game::stats.shotsFired, Game::stats.kills, assets.credits, assets.PurchasedPlanesCount()};
        // Sent after the round's operations have returned, so a reported value is one the store
        // has already accepted. A write this small goes into the pipe whole.
        if (write(acks[1], &seen, sizeof seen) != sizeof seen) _exit(4);
      }
    }
    // With its own write end open, the parent would never see the end of the pipe, and the loop
    // that drains it after the kill would hang.
    close(acks[1]);
    // Let it run a random number of rounds, then kill it wherever it is.
    const int rounds = std::uniform_int_distribution<int>(20, 300)(random);
    Seen seen;
    for (int i = 0; i < rounds; ++i)
      ASSERT_EQ(read(acks[0], &seen, sizeof seen), static_cast<ssize_t>(sizeof seen)) << "the child stopped";
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
    // The child ran ahead of the reading: its last report is its last whole round.
    for (Seen later; read(acks[0], &later, sizeof later) == static_cast<ssize_t>(sizeof later);) seen = later;
    close(acks[0]);

    sqlite3* db = nullptr;
    // Checked before a PreferenceStore opens the file again, so that the result describes what the
    // kill left behind.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    // A sound database answers with a single row, "ok"; otherwise the rows describe the problems.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") << "after kill " << k;
    sqlite3_finalize(st);
    sqlite3_close(db);

    Use(std::make_unique<engine::PreferenceStore>(path));
    ASSERT_TRUE(store->persistent()) << store->problem();
    SCOPED_TRACE("after kill " + std::to_string(k));
    // The child may have died after saving a shot but before reporting it: with 40 in the last
    // report, the file may hold 40 or 41. The other values get the same allowance of one step.
    EXPECT_GE(Game::stats.shotsFired, seen.shots);
    EXPECT_LE(Game::stats.shotsFired, seen.shots + 1);
    EXPECT_GE(Game::stats.kills, seen.kills);
    EXPECT_LE(Game::stats.kills, seen.kills + 1);
    const int credits = Game::playerAssets.credits;
    // The remainder covers the step at the cap: from maxCredits the child goes to 0, and
    // (maxCredits + 1) % (maxCredits + 1) is 0. Below the cap it is simply one more.
    EXPECT_TRUE(credits == seen.credits || credits == (seen.credits + 1) % (PlayerAssets::maxCredits + 1)) << credits;
    EXPECT_GE(Game::playerAssets.PurchasedPlanesCount(), seen.planes);
    EXPECT_LE(Game::playerAssets.PurchasedPlanesCount(), seen.planes + 1);
    Use(std::make_unique<engine::PreferenceStore>());  // the next child owns the file
  }
}

}  // namespace
}  // namespace game
