#include "game/ai/AIPlaneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/flight/PlayerPlane.h"
#include "game/world/WorldTile.h"
#include "game/world/WorldTileManager.h"
#include "tests/support/AIFixture.h"

namespace game {
namespace {

using Json = nlohmann::json;
using Phase = Game::LevelPhase;

class AIPlaneManagerTest : public testsupport::AISideTest {};

// Each case shoots down slots in order (each as soon as it flies) and then
// looks at the level, the phase and which slots fly three seconds later.
TEST_F(AIPlaneManagerTest, PhasesAndLevelsFollowTheShotDownsByTheLevelTable) {
  auto noFree = [](Json& s) {
    for (Json& l : Levels(s)) l["aiPlanePrefabs"] = Json::array();
  };
  struct Case {
    const char* name;
    std::function<void(Json&)> edit;
    std::vector<int> shotDown;
    int level;
    Phase phase;
    std::vector<bool> flying;  // enemies 1-5, boss, free 1-2
    int defeated = 0;          // counted towards the enemy phase
    bool removeBossSlot = false;
  };
  const Case cases[] = {
      {"three of five enemy slots, then the boss, then the next level's two",
       [&](Json& s) {
         noFree(s);
         Levels(s)[0]["enemiesSimultaneously"] = 3;
       },
       {kEnemy1, kEnemy2, kEnemy3, kBoss}, 2, Phase::enemyAIFight, {1, 1, 0, 0, 0, 0, 0, 0}},
      {"the enemy phase ends only with its last enemy down",
       [&](Json& s) {
         noFree(s);
         Levels(s)[0]["enemiesSimultaneously"] = 3;
       },
       {kEnemy1, kEnemy2}, 1, Phase::enemyAIFight, {0, 0, 1, 0, 0, 0, 0, 0}, 2},
      {"a level without a boss replaces its enemies for ever",
       [&](Json& s) {
         noFree(s);
         Levels(s)[0]["enemiesSimultaneously"] = 3;
         Levels(s)[0].erase("bossAIPlanePrefab");
       },
       {kEnemy1, kEnemy2, kEnemy3, kEnemy1, kEnemy2, kEnemy3}, 1, Phase::enemyAIFight, {1, 1, 1, 0, 0, 0, 0, 0}},
      {"a level without a boss and one enemy replaces it too",
       [&](Json& s) {
         noFree(s);
         Levels(s)[0].erase("bossAIPlanePrefab");
       },
       {kEnemy1, kEnemy1}, 1, Phase::enemyAIFight, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"a first level without enemies opens with its boss",
       [&](Json& s) {
         noFree(s);
         Levels(s)[0]["enemiesSimultaneously"] = 0;
       },
       {}, 1, Phase::bossAIFight, {0, 0, 0, 0, 0, 1, 0, 0}},
      {"a level-up into a level without enemies opens it with its boss",
       [&](Json& s) {
         noFree(s);
         Levels(s)[1]["enemiesSimultaneously"] = 0;
       },
       {kEnemy1, kBoss}, 2, Phase::bossAIFight, {0, 0, 0, 0, 0, 1, 0, 0}, -1},
      {"a level-up into a level without enemy templates opens it with its boss",
       [&](Json& s) {
         noFree(s);
         Levels(s)[1]["enemyAIPlanePrefabs"] = Json::array();
       },
       {kEnemy1, kBoss}, 2, Phase::bossAIFight, {0, 0, 0, 0, 0, 1, 0, 0}, -1},
      {"without a boss slot the duel has nobody to start", noFree, {kEnemy1}, 1, Phase::bossAIFight,
       {0, 0, 0, 0, 0, 0, 0}, 1, true},
      {"a free plane shot down comes back and changes no count", nullptr, {kFree1}, 1, Phase::enemyAIFight,
       {1, 0, 0, 0, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.edit, 1, [&] {
      if (c.removeBossSlot) manager().aiPlanes.erase(manager().aiPlanes.begin() + kBoss);
    });
    const int levelUps = OneShots("levelUp");
    for (int n : c.shotDown) {
      ASSERT_LT(Until(n, true), 5) << "slot " << n << " never came";
      Break(n, true);
    }
    Seconds(3);
    EXPECT_EQ(Game::level, c.level);
    EXPECT_EQ(Game::levelPhase, c.phase);
    EXPECT_EQ(Present(), c.flying);
    EXPECT_EQ(Game::kills, static_cast<int>(c.shotDown.size()));
    EXPECT_EQ(OneShots("levelUp") - levelUps, c.level - 1);
    if (c.defeated >= 0) {
      EXPECT_EQ(manager().enemyAIPlanesDefeatedInCurrentEnemyAIFightLevelPhase, c.defeated);
    }
  }
}

TEST_F(AIPlaneManagerTest, TheBossIsTheCurrentOneOnlyInTheDuel) {
  Start();
  EXPECT_EQ(manager().GetBossAIPlaneInstance(), &slot(kBoss));
  EXPECT_EQ(manager().GetCurrentBossAIPlane(), nullptr);
  Until(kEnemy1, true);
  Break(kEnemy1, true);
  EXPECT_EQ(manager().GetCurrentBossAIPlane(), &slot(kBoss));
}

// A crash counts for nothing, in either phase: the plane comes back after its
// timeout and must still be shot down.
TEST_F(AIPlaneManagerTest, ACrashedPlaneComesBackAfterItsTimeoutAndCountsOnlyWhenShotDown) {
  Start([](Json& s) { Levels(s)[0]["aiPlanePrefabs"] = Json::array(); });
  Until(kEnemy1, true);
  Break(kEnemy1, false);
  EXPECT_FALSE(slot(kEnemy1).IsPresent());
  EXPECT_NEAR(Until(kEnemy1, true), 1.0, 0.05);
  EXPECT_EQ(Game::kills, 0);
  EXPECT_EQ(Game::levelPhase, Phase::enemyAIFight);
  Break(kEnemy1, true);
  EXPECT_EQ(Game::levelPhase, Phase::bossAIFight);
  Until(kBoss, true);
  Break(kBoss, false);
  EXPECT_NEAR(Until(kBoss, true), 1.0, 0.05);
  EXPECT_EQ(Game::level, 1);
  EXPECT_EQ(Game::kills, 1);
}

// The player's gun does it all with planes of one hit point: the enemy goes
// down, the duel begins, the boss goes down, the level rises with its sound
// and the boss's parachutes drop. The player flies at each plane in turn.
TEST_F(AIPlaneManagerTest, ThePlayersGunTakesTheGameFromTheEnemyToTheBossToTheNextLevel) {
  Start([](Json& s) { Levels(s)[0]["aiPlanePrefabs"] = Json::array(); });
  bool duel = false, levelUp = false, parachute = false;
  int level = 1;
  for (int target : {kEnemy1, kBoss}) {
    ASSERT_LT(Until(target, true), 5);
    const glm::vec3 to = slot(target).flightModel->GetPosition() - plane()->GetPosition();
    plane()->AdjustTurnManually(glm::degrees(std::atan2(-to.x, -to.z)));
    plane()->AdjustModelForwardSpeed(22);
    const int kills = Game::kills;
    while (Game::kills == kills && engine->time().time < 60) {
      engine->Frame();
      const Json t = Trace();
      duel |= t["ai"]["phase"] == "bossAIFight";
      level = t["game"]["level"].get<int>();
      for (const auto& p : t["audio"]["played"]) levelUp |= p == "levelUp";
      parachute |= t["pool"]["parachute"].get<int>() > 0;
    }
    plane()->AdjustModelForwardSpeed(0);
    EXPECT_GT(Game::stats.shotsFired, 0);
  }
  EXPECT_TRUE(duel);
  EXPECT_EQ(level, 2);
  EXPECT_TRUE(levelUp);
  EXPECT_TRUE(parachute);
  EXPECT_EQ(Game::kills, 2);
  EXPECT_TRUE(Game::playerAlive);
}

// A copy of the random source predicts the world's 25 candidates (a tile
// each, one draw). The birth place is the first candidate strictly between the two
// distances and strictly inside the camera's angle, and not one of the last
// three picks; with none, the 25th. Each case names the grid cells it accepts
// (the player at its cell's centre, the camera 20 behind it looking along -z).
TEST_F(AIPlaneManagerTest, ABirthPlaceIsTheFirstFittingCandidateElseTheTwentyFifth) {
  Start([](Json& s) { Levels(s)[0]["aiPlanePrefabs"] = Json::array(); });
  PlayerPlane& pp = *gm->playerPlane.Get();
  const WorldTileManager& world = *gm->worldTileManager.Get();
  const engine::Transform& camera = gm->playerInput->mainCamera->transform();
  const glm::vec3 ahead(0, 30, -150), left(-150, 30, -150), right(150, 30, -150);
  const float angleLeft = engine::Transform::Angle(camera.forward(), left - camera.position());
  const float angleRight = engine::Transform::Angle(camera.forward(), right - camera.position());
  struct Case {
    const char* name;
    float close, distant, angle;
    std::vector<glm::vec3> accepted;
    std::vector<glm::vec3> shown;  // cells the case is about
    bool recent = false;            // the accepted cell was picked just before
  };
  const Case cases[] = {
      {"ahead, between the distances", 149, 151, 10, {ahead}, {ahead}},
      {"exactly at the near distance", 150, 151, 10, {}, {ahead}},
      {"exactly at the far distance", 149, 150, 10, {}, {ahead}},
      {"exactly at the angle", 200, 220, std::min(angleLeft, angleRight), {}, {left, right}},
      {"just inside the angle", 200, 220, std::max(angleLeft, angleRight) + 0.01f, {left, right}, {left, right}},
      {"a recent pick", 149, 151, 10, {}, {ahead}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pp.aiPlaneCloseMaxDistance = c.close;
    pp.aiPlaneDistantMinDistance = c.distant;
    manager().spawnAheadCameraAngle = c.angle;
    int shown = 0;
    for (int trial = 0; trial < 60; ++trial) {
      // Earlier picks (away from every cell), or the one the case makes recent.
      manager().lastPickedAIPlanePos = {glm::vec3(1), c.recent ? ahead : glm::vec3(2), glm::vec3(3)};
      engine::Random predicted = engine->random();
      std::vector<glm::vec3> candidates;
      for (int k = 0; k < AIPlaneManager::attemptsToFindSpawnAheadAIPlaneBirthplace; ++k) {
        const glm::vec3 tile = world.tiles[static_cast<size_t>(predicted.Range(0, world.tilesCount))]->transform().position();
        candidates.emplace_back(tile.x, 30, tile.z);
      }
      size_t expected = candidates.size() - 1;
      for (size_t k = 0; k < candidates.size(); ++k)
        if (std::find(c.accepted.begin(), c.accepted.end(), candidates[k]) != c.accepted.end()) {
          expected = k;
          break;
        }
      for (const glm::vec3& cell : c.shown) shown += std::count(candidates.begin(), candidates.end(), cell) > 0 ? 1 : 0;
      const auto before = manager().lastPickedAIPlanePos;
      engine::Random consumed = engine->random();
      for (size_t k = 0; k <= expected; ++k) consumed.Range(0, world.tilesCount);
      const glm::vec3 got = manager().PickPositionForAIPlaneInstantiation();
      ASSERT_EQ(got, candidates[expected]) << "trial " << trial;
      EXPECT_EQ(std::memcmp(engine->random().state(), consumed.state(), 4 * sizeof(uint32_t)), 0)
          << "the search goes on after its first fitting candidate";
      EXPECT_EQ(manager().lastPickedAIPlanePos[0], got);
      EXPECT_EQ(manager().lastPickedAIPlanePos[1], before[0]);
      EXPECT_EQ(manager().lastPickedAIPlanePos[2], before[1]);
    }
    EXPECT_GT(shown, 3) << "the case's cells were hardly ever candidates";
  }
}

TEST_F(AIPlaneManagerTest, ASlotListThatDoesNotFitTheLevelTableFailsAtLoad) {
  auto manager = [](Json& s) -> Json& { return Entry(s, "gm")["components"][3]; };
  struct Case {
    const char* name;
    std::function<void(Json&)> edit;
    std::string expected;
  };
  const std::string at = "ai_case.json: /entities/1/components/3: AIPlaneManager: ";
  const Case cases[] = {
      {"as it is", [](Json&) {}, ""},
      {"a slot twice", [&](Json& s) { manager(s)["aiPlanes"][1] = "#enemy1/AIPlane"; },
       at + "aiPlanes/1 repeats aiPlanes/0"},
      {"an empty entry", [&](Json& s) { manager(s)["aiPlanes"][2] = nullptr; }, at + "aiPlanes/2 must name an AIPlane"},
      {"fewer enemy slots than a level sends",
       [&](Json& s) { manager(s)["aiPlanes"] = {"#enemy1/AIPlane", "#enemy2/AIPlane", "#boss/AIPlane"}; },
       at + "aiPlanes has 2 enemyAIPlane slots, and levels/2 (Definitions) sends 3 enemies at once"},
      {"no boss slot", [&](Json& s) { manager(s)["aiPlanes"].erase(static_cast<size_t>(kBoss)); },
       at + "aiPlanes has no bossAIPlane slot, and levels/0 has a boss"},
      {"no angle ahead", [&](Json& s) { manager(s)["spawnAheadCameraAngle"] = 0; },
       at + "spawnAheadCameraAngle must be in (0, 180] degrees"},
      {"more than all round", [&](Json& s) { manager(s)["spawnAheadCameraAngle"] = 180.5; },
       at + "spawnAheadCameraAngle must be in (0, 180] degrees"},
      {"a kind's layer unnamed",
       [](Json& s) {
         Json& layers = s["layers"];
         layers.erase(std::find(layers.begin(), layers.end(), "boss AI Plane Part"));
         Json& rules = s["physics"]["layerCollisions"];
         for (size_t k = rules.size(); k-- > 0;)
           if (rules[k][0] == "boss AI Plane Part" || rules[k][1] == "boss AI Plane Part") rules.erase(k);
       },
       at + "aiPlanes/5 is a slot whose plane parts go on the layer \"boss AI Plane Part\", which the scene's "
            "\"layers\" must name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = LoadErrorOf(c.edit);
    if (c.expected.empty())
      EXPECT_EQ(message, "");
    else
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Each slot's entry of the trace names its manoeuvre while it has a model
// (null otherwise) and counts what its weapons put into play since the scene
// began, a twin launch as two; the pool tells the AI's bullets apart.
TEST_F(AIPlaneManagerTest, TheTraceShowsEachSlotsManoeuvreAndWhatItsWeaponsFired) {
  WriteVariant("ai_test_gunner", {{"opponentAttackMode", "cannon"}, {"opponentBulletFrequency", 0.3}});
  WriteVariant("ai_test_twins",
               {{"opponentAttackMode", "missile"}, {"opponentMissileFrequency", 1}, {"opponentMissileTwins", true}});
  Start([](Json& s) {
    Levels(s)[0]["enemyAIPlanePrefabs"] = Json::array({"template:ai_test_gunner"});
    Levels(s)[0]["aiPlanePrefabs"] = Json::array({"template:ai_test_twins"});
    Entry(s, "enemy1")["components"][2]["autoFireInitialDelay"] = 0;
  });
  plane()->AdjustTurnManually(0);
  gm->playerInput->planeBehavioralModel->hitpoints = 1000000;
  auto entry = [&](int n) { return Trace()["ai"]["slots"][static_cast<size_t>(n)]; };
  EXPECT_TRUE(entry(kEnemy1)["steering"].is_null());
  EXPECT_EQ(entry(kEnemy1)["shotsFired"], 0);
  EXPECT_EQ(entry(kFree1)["missilesFired"], 0);
  Until(kEnemy1, true);
  Until(kFree1, true);
  EXPECT_EQ(entry(kEnemy1)["steering"], "Forward");
  for (int n : {kEnemy1, kFree1}) cruise(n).SetEnabled(false);
  cruise(kEnemy1).UpdateState(AIPlaneCruise::state::TurningRight);
  EXPECT_EQ(entry(kEnemy1)["steering"], "TurningRight");
  // Both behind the player, facing it: the gun at 50, the launcher at 150.
  Place(kEnemy1, {0, 30, 50}, 0);
  Place(kFree1, {30, 30, 150}, 0);
  int mostAIBullets = 0, mostMissiles = 0;
  for (int k = 0; k < 150; ++k) {
    engine->Frame();
    const Json t = Trace();
    mostAIBullets = std::max(mostAIBullets, t["pool"]["bulletAI"].get<int>());
    mostMissiles = std::max(mostMissiles, t["pool"]["missile"].get<int>());
  }
  const Json t = Trace();
  EXPECT_EQ(t["ai"]["slots"][kEnemy1]["shotsFired"], gun(kEnemy1).ShotsFired());
  EXPECT_GE(gun(kEnemy1).ShotsFired(), 7);  // 2.5 s at 0.3 s, the first at once
  EXPECT_EQ(t["ai"]["slots"][kFree1]["missilesFired"], 6);  // three launches of two
  EXPECT_EQ(t["ai"]["slots"][kFree1]["shotsFired"], 0);
  EXPECT_GE(mostAIBullets, 3);  // a second's flight at 0.3 s apart
  EXPECT_EQ(mostMissiles, 6);  // none home yet
  Break(kEnemy1, true);
  EXPECT_TRUE(entry(kEnemy1)["steering"].is_null());
  EXPECT_EQ(entry(kEnemy1)["shotsFired"], gun(kEnemy1).ShotsFired());
}

}  // namespace
}  // namespace game
