#include "game/ai/AIPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ai/AIPlaneCruise.h"
#include "game/camera/Follow.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/PlayerPlane.h"
#include "game/pool/Collectable.h"
#include "game/pool/Parachute.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/sound/PlaneEngineSound.h"
#include "tests/support/AIFixture.h"

namespace game {
namespace {

using Json = nlohmann::json;

class AIPlaneTest : public testsupport::AISideTest {
 protected:
  // Level 1 without free planes, so that only the slots a test names fly.
  static void NoFreePlanes(Json& scene) { Levels(scene)[0]["aiPlanePrefabs"] = Json::array(); }
  static bool SameState(const engine::Random& a, const engine::Random& b) {
    return std::memcmp(a.state(), b.state(), 4 * sizeof(uint32_t)) == 0;
  }
};

TEST_F(AIPlaneTest, EachSlotComesAfterItsTimeoutPlusItsShift) {
  Start([](Json& s) { Levels(s)[0]["enemiesSimultaneously"] = 3; });
  // The creation routines start with the game, in the first frame.
  const double begun = engine->time().sceneTime;
  struct Case {
    int slot;
    double wait;
  };
  const Case cases[] = {{kEnemy1, 1.0}, {kEnemy2, 1.5}, {kEnemy3, 2.0}, {kFree1, 1.0}, {kFree2, 1.5}};
  Seconds(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    ASSERT_TRUE(slot(c.slot).IsPresent());
    EXPECT_GE(slot(c.slot).isPresentSince, begun + c.wait - 1e-4);
    EXPECT_LT(slot(c.slot).isPresentSince, begun + c.wait + 1.0 / 60 + 1e-4);
  }
  // Level 1 sends three: the fourth and fifth enemy slots and the boss stay empty.
  for (int n : {kEnemy4, kEnemy5, kBoss}) EXPECT_FALSE(slot(n).IsPresent()) << n;
  EXPECT_NEAR(slot(kEnemy1).IsPresentFor(), engine->time().sceneTime - slot(kEnemy1).isPresentSince, 1e-4);
}

TEST_F(AIPlaneTest, TwoRoutinesEndingInOneFrameMakeOneModel) {
  Start(NoFreePlanes);
  AIPlane& s = slot(kEnemy4);  // not one level 1 uses
  s.CreateAfterTimeout();
  s.CreateAfterTimeout();
  Seconds(3);
  ASSERT_TRUE(s.IsPresent());
  EXPECT_EQ(s.entity().GetComponentsInChildren<FlightModel>().size(), 1u);
}

// A slot with nothing to draw from stays absent: an enemy in a level without
// enemy templates, a free plane that never had a template, any slot past the
// end of the level table.
TEST_F(AIPlaneTest, ACreationWithNothingToDrawFromLeavesTheSlotAbsent) {
  for (bool pastTheTable : {false, true}) {
    SCOPED_TRACE(pastTheTable);
    Start([&](Json& s) {
      if (pastTheTable) return;
      Levels(s)[0]["enemyAIPlanePrefabs"] = Json::array();  // opens with its boss
      NoFreePlanes(s);
    });
    if (pastTheTable) Game::level = Game::highestLevelAvailable + 1;
    for (int n : {kEnemy1, kEnemy4, kFree1, kFree2}) slot(n).CreateAfterTimeout();
    Seconds(3);
    for (int n : {kEnemy1, kEnemy4, kFree1, kFree2}) {
      EXPECT_FALSE(slot(n).IsPresent()) << n;
      EXPECT_TRUE(slot(n).entity().GetComponentsInChildren<FlightModel>().empty()) << n;
      EXPECT_FALSE(slot(n).planeLabelSprite->enabled()) << n;
    }
    EXPECT_EQ(slot(kBoss).IsPresent(), !pastTheTable);
  }
}

// A copy of the random source taken before the frame says what the creation
// must draw: template indices until one is not the player's plane (ten at
// most, the tenth standing), then one of the four headings, then the
// steering's first straight flight its length. Without a world the position
// search draws nothing, and nothing else draws in these frames.
TEST_F(AIPlaneTest, TheDrawSkipsThePlayersPlaneForTenDrawsAndTheTenthStands) {
  const std::vector<std::vector<std::string>> lists = {{"ai_test_player"},
                                                       {"ai_test_player", "ai_test_plane", "ai_test_free"}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.size());
    Start(
        [&](Json& s) {
          NoFreePlanes(s);
          Json& enemies = Levels(s)[0]["enemyAIPlanePrefabs"];
          enemies = Json::array();
          for (const std::string& n : list) enemies.push_back("template:" + n);
        },
        7, [&] { gm->worldTileManager.Reset(); });
    std::set<std::string> drawn;
    int creations = 0;
    while (creations < 12 && engine->time().time < 60) {
      engine::Random predicted = engine->random();
      const bool before = slot(kEnemy1).isPresent;
      engine->Frame();
      if (before || !slot(kEnemy1).isPresent) continue;
      int k = 0;
      for (int draw = 0; draw < 10; ++draw) {
        k = predicted.Range(0, static_cast<int>(list.size()));
        if (list[static_cast<size_t>(k)] != "ai_test_player") break;
      }
      const float heading = 90.0f * static_cast<float>(predicted.Range(0, 4));
      const AIPlaneCruise& cruise = *slot(kEnemy1).aiPlaneCruise.Get();
      const float straight = cruise.cruiseForwardDuration + predicted.Range(-cruise.cruiseStateDurationVariability,
                                                                             cruise.cruiseStateDurationVariability);
      EXPECT_EQ(slot(kEnemy1).planePrefab.get()->name(), list[static_cast<size_t>(k)]);
      EXPECT_EQ(slot(kEnemy1).modelIndex, k);
      EXPECT_EQ(slot(kEnemy1).flightModel->GetCurrentTurn(), heading);
      EXPECT_EQ(cruise.currentState, AIPlaneCruise::state::Forward);
      EXPECT_FLOAT_EQ(cruise.nextStateUpdate, static_cast<float>(engine->time().realTime) + straight);
      EXPECT_TRUE(SameState(engine->random(), predicted)) << "drew more or less than predicted";
      drawn.insert(slot(kEnemy1).planePrefab.get()->name());
      ++creations;
      Break(kEnemy1, false);  // crashed: it comes back after its timeout
    }
    EXPECT_EQ(creations, 12);
    if (list.size() == 1)
      EXPECT_EQ(drawn, std::set<std::string>{"ai_test_player"});
    else
      EXPECT_EQ(drawn, (std::set<std::string>{"ai_test_plane", "ai_test_free"}));
  }
}

// The model goes below its slot tagged "AIPlane", at one of the four
// headings, at its template's speed times the slot's multiplier, its parts on
// the kind's layer; everything that follows rides on it, the label shows and
// the engine plays the template's clip.
TEST_F(AIPlaneTest, AModelFliesBelowItsSlotAsItsKindSays) {
  struct Case {
    int slot;
    const char* layer;
    float speed;
    const char* clip;
  };
  const Case cases[] = {{kEnemy1, "enemy AI Plane Part", 0, "planeJet"},
                        {kFree1, "AI Plane Part", 5, "planeWind"},
                        {kFree2, "AI Plane Part", 10, "planeWind"},
                        {kBoss, "boss AI Plane Part", 0, "planePropeller"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    Start([&](Json& s) {
      Entry(s, "free2")["components"][0]["aiPlaneSpeedMultiplier"] = 2;
      if (c.slot == kBoss) Levels(s)[0]["enemiesSimultaneously"] = 0;  // the first level opens with its boss
    });
    Until(c.slot, true);
    Seconds(0.5);
    AIPlane& s = slot(c.slot);
    ASSERT_TRUE(s.IsPresent());
    engine::Entity* model = s.plane.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->tag, "AIPlane");
    EXPECT_EQ(model->parent(), &s.entity());
    EXPECT_EQ(s.flightModel.Get(), model->GetComponent<FlightModel>());
    EXPECT_EQ(s.planeSpecifics.Get(), model->GetComponent<PlaneSpecifics>());
    EXPECT_EQ(s.planeBehavioralModel.Get(), model->GetComponent<PlaneBehavioralModel>());
    EXPECT_FLOAT_EQ(s.flightModel->forwardSpeed, c.speed);
    const float turn = s.flightModel->GetCurrentTurn();
    EXPECT_TRUE(turn == 0 || turn == 90 || turn == 180 || turn == 270) << turn;
    EXPECT_EQ(model->layer, engine->layers().NameToLayer("Plane"));
    ASSERT_EQ(s.ppbm.size(), 2u);
    for (const auto& p : s.ppbm) EXPECT_EQ(p->entity().layer, engine->layers().NameToLayer(c.layer));
    ASSERT_EQ(s.follow.size(), 4u);  // label, locator, border volume, look-ahead
    const glm::vec3 at = model->transform().position();
    const float lag = c.speed / 60 + 1e-3f;  // a follower may move before its model in the frame
    for (const auto& f : s.follow) {
      EXPECT_EQ(f->target.Get(), model);
      const glm::vec3 offset = f->entity().name == "Label" ? glm::vec3(0, 7, 0) : glm::vec3(0.0f);
      EXPECT_LE(glm::distance(f->transform().position(), at + offset), lag) << f->entity().name;
    }
    EXPECT_EQ(s.locator.Get(), &s.follow[1]->entity());
    EXPECT_TRUE(s.planeLabelSprite->enabled());
    ASSERT_TRUE(s.aiPlaneEngineSound->isPlaying());
    EXPECT_EQ(s.aiPlaneEngineSound->audioSource->clip().name, c.clip);
    // A slot that is not flying hides its label and keeps its engine quiet.
    const AIPlane& idle = slot(kEnemy5);
    EXPECT_FALSE(idle.planeLabelSprite->enabled());
    EXPECT_FALSE(idle.aiPlaneEngineSound->isPlaying());
  }
}

TEST_F(AIPlaneTest, ThePlayerRelationIsRefreshedEveryQuarterSecondAndKeptWhileThePlayerIsDead) {
  Start(NoFreePlanes);
  Until(kEnemy1, true);
  AIPlane& s = slot(kEnemy1);
  FlightModel& ai = *s.flightModel.Get();
  ai.transform().SetPosition({0, 30, -200});
  ai.AdjustTurnManually(90);  // travelling along -x: the player, along +z from it, is square to its side
  Seconds(0.5);
  EXPECT_FLOAT_EQ(s.GetPlayerPlaneDistance(), 200);
  EXPECT_NEAR(s.GetPlayerPlaneOrientationAngle(), 90, 1e-3);

  ai.AdjustTurnManually(0);  // travelling along -z: away from the player
  plane()->transform().SetPosition({0, 30, -50});
  const float last = s.lastPlayerPlaneRelationCalculationTimestamp;
  double refreshedAt = -1;
  while (refreshedAt < 0) {
    engine->Frame();
    const double now = engine->time().time;
    if (s.GetPlayerPlaneDistance() != 200) {
      refreshedAt = now;
    } else {
      ASSERT_LE(now, last + AIPlane::playerPlaneRelationRefreshRate + 1e-4) << "not refreshed in time";
    }
  }
  EXPECT_GT(refreshedAt, last + AIPlane::playerPlaneRelationRefreshRate);
  EXPECT_FLOAT_EQ(s.GetPlayerPlaneDistance(), 150);
  EXPECT_NEAR(s.GetPlayerPlaneOrientationAngle(), 180, 1e-3);  // dead astern
  EXPECT_FLOAT_EQ(s.lastPlayerPlaneRelationCalculationTimestamp, static_cast<float>(refreshedAt));

  Game::playerAlive = false;
  plane()->transform().SetPosition({0, 30, -150});
  Seconds(1);
  EXPECT_FLOAT_EQ(s.GetPlayerPlaneDistance(), 150);
  EXPECT_NEAR(s.GetPlayerPlaneOrientationAngle(), 180, 1e-3);
  Game::playerAlive = true;
  Seconds(0.3);
  EXPECT_FLOAT_EQ(s.GetPlayerPlaneDistance(), 50);
}

// What a lost model leaves, by kind and by how it broke, read from its break
// record (and, once the model is gone, its template).
TEST_F(AIPlaneTest, ALostModelDropsByItsKindAndAShotDownOneGoesUpInDebris) {
  const glm::vec3 at(100, 50, 200);
  struct Case {
    const char* name;
    int slot;
    bool shotDown;
    int parachutesTaken;  // by others beforehand
    bool goneFirst;       // the model is destroyed before its slot looks
    std::vector<glm::vec3> parachutes;
    int gems;
  };
  const std::vector<glm::vec3> three = {at + glm::vec3(25, 0, 0), at + glm::vec3(-25, 0, 25),
                                        at + glm::vec3(-25, 0, -25)};
  const Case cases[] = {
      {"boss", kBoss, true, 0, false, three, 0},
      {"boss, one parachute free", kBoss, true, 3, false, {at + glm::vec3(25, 0, 0)}, 0},
      {"boss gone first", kBoss, true, 0, true, three, 0},
      {"free plane", kFree1, true, 0, false, {}, 1},
      {"free plane gone first", kFree1, true, 0, true, {}, 1},
      {"enemy", kEnemy1, true, 0, false, {}, 0},
      {"crashed free plane", kFree1, false, 0, false, {}, 0},
      {"crashed boss", kBoss, false, 0, true, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start([&](Json& s) {
      if (c.slot == kBoss) Levels(s)[0]["enemiesSimultaneously"] = 0;
    });
    GameObjectPool& pool = *gm->gameObjectPool.Get();
    for (int n = 0; n < c.parachutesTaken; ++n) ASSERT_NE(pool.PullOutParachute(), nullptr);
    Until(c.slot, true);
    AIPlane& s = slot(c.slot);
    engine::Entity* model = s.plane.Get();
    model->transform().SetPosition(at);
    s.planeBehavioralModel->Crash(c.shotDown);
    if (c.goneFirst) engine->DestroyImmediate(model);
    engine->Frame();
    EXPECT_FALSE(s.IsPresent());
    EXPECT_FALSE(s.planeLabelSprite->enabled());
    std::vector<glm::vec3> placed;
    for (const auto& r : pool.pooledParachute)
      if (r.inGame && r.parachute->transform().position() != pool.transform().TransformPoint(r.parachute->pooledHomePosition))
        placed.push_back(r.parachute->transform().position());
    EXPECT_EQ(placed.size(), c.parachutes.size());
    for (const glm::vec3& p : c.parachutes) EXPECT_NE(std::find(placed.begin(), placed.end(), p), placed.end());
    if (c.parachutes.size() == 3) {
      ASSERT_TRUE(s.placedParachute);  // the last one, in order
      EXPECT_EQ(s.placedParachute->transform().position(), c.parachutes.back());
    }
    ASSERT_EQ(InPlay(pool.pooledCollectable), c.gems);
    for (const auto& r : pool.pooledCollectable)
      if (r.inGame) {
        EXPECT_EQ(r.collectable->transform().position(), at);
      }
    EXPECT_EQ(InPlay(pool.pooledDebris), c.shotDown ? std::min<int>(10, static_cast<int>(pool.pooledDebris.size())) : 0);
    EXPECT_EQ(InPlay(pool.pooledExplosionParticle), c.shotDown ? 1 : 0);
    // Whatever its kind and the phase, a crashed plane comes back after its timeout.
    if (!c.shotDown) {
      EXPECT_NEAR(Until(c.slot, true), 1.0, 0.05);
    }
  }
}

TEST_F(AIPlaneTest, OnlyAFreePlaneAtTheWorldsBorderIsRebuiltElsewhere) {
  Start();
  Seconds(1.2);
  ASSERT_TRUE(slot(kEnemy1).IsPresent() && slot(kFree1).IsPresent());
  AIPlane& free = slot(kFree1);
  const engine::Handle<engine::Entity> freeModel = free.plane;
  // A puff of the free plane's boost is in the air when it goes.
  free.flightModel->FlightControlBoost();
  engine->Frame();
  GameObjectPool& pool = *gm->gameObjectPool.Get();
  ASSERT_EQ(InPlay(pool.pooledPlaneSmokeSource), 1);
  // Both past the grid's edge, 675 from the player's cell.
  slot(kEnemy1).plane->transform().SetPosition({700, 30, 0});
  freeModel->transform().SetPosition({0, 30, -700});
  Seconds(0.1);
  EXPECT_TRUE(slot(kEnemy1).IsPresent());
  EXPECT_FALSE(free.IsPresent());
  EXPECT_FALSE(freeModel);
  EXPECT_FALSE(free.planeLabelSprite->enabled());
  EXPECT_FALSE(free.planeBreakRecord->IsPlaneBroken());
  EXPECT_EQ(Game::kills, 0);
  EXPECT_EQ(InPlay(pool.pooledCollectable), 0);
  // The puff went home whole, and the engine fades out, even paused.
  EXPECT_EQ(InPlay(pool.pooledPlaneSmokeSource), 0);
  for (const auto& r : pool.pooledPlaneSmokeSource) EXPECT_TRUE(r.planeSmokeSource);
  engine->SetTimeScale(0);
  Seconds(3);
  EXPECT_FALSE(free.aiPlaneEngineSound->isPlaying());
  EXPECT_FALSE(free.IsPresent());  // its timeout runs on scaled time
  engine->SetTimeScale(1);
  EXPECT_LT(Until(kFree1, true), 1.1);
  const glm::vec3 back = free.flightModel->GetPosition();
  EXPECT_LT(std::abs(back.x), 675);
  EXPECT_LT(std::abs(back.z), 675);
  EXPECT_EQ(back.y, 30);
  EXPECT_TRUE(free.aiPlaneEngineSound->isPlaying());
}

TEST_F(AIPlaneTest, TheCrashSoundsOnlyWhenThePlayerWasStrictlyNearerThanClose) {
  for (float distance : {100.0f, 99.5f}) {
    SCOPED_TRACE(distance);
    Start(NoFreePlanes);
    Until(kEnemy1, true);
    slot(kEnemy1).plane->transform().SetPosition({0, 30, -distance});
    Seconds(0.5);
    ASSERT_FLOAT_EQ(slot(kEnemy1).GetPlayerPlaneDistance(), distance);
    EXPECT_EQ(slot(kEnemy1).IsPlayerPlaneClose(), distance < 100);
    const int before = OneShots("crash");
    Break(kEnemy1, false);
    EXPECT_EQ(OneShots("crash") - before, distance < 100 ? 1 : 0);
  }
}

TEST_F(AIPlaneTest, BadSlotValuesFailAtLoadNamingThePlace) {
  struct Case {
    const char* field;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"recreateTimeout", -1, "recreateTimeout must be 0 or more seconds"},
      {"recreateTimeoutInstanceShift", -0.5, "recreateTimeoutInstanceShift must be 0 or more seconds"},
      {"aiPlaneSpeedMultiplier", 0, "aiPlaneSpeedMultiplier must be greater than 0"},
  };
  for (const Case& c : cases) {
    const std::string message = LoadErrorOf([&](Json& s) { Entry(s, "enemy2")["components"][0][c.field] = c.value; });
    EXPECT_NE(message.find("ai_case.json: /entities/11/components/0: AIPlane: " + std::string(c.expected)),
              std::string::npos)
        << message;
  }
}

}  // namespace
}  // namespace game
