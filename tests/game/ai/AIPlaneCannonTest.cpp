// An AI plane's gun in the small AI scene: a still gunner behind the still
// player (who faces -z, so that its own gun never answers), turned towards or
// away from it. The player cannot be shot down here.
#include "game/ai/AIPlaneCannon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flight/Cannon.h"
#include "game/pool/Bullet.h"
#include "tests/support/AIFixture.h"

namespace game {
namespace {

using Json = nlohmann::json;

class AIPlaneCannonTest : public testsupport::AISideTest {
 protected:
  // A gunner (one shot each 0.5 s, bullets 6 ahead) as the only enemy;
  // `edit` changes the scene further.
  void StartGunner(const std::function<void(Json&)>& edit = nullptr, const char* model = "ai_test_gunner") {
    WriteVariant("ai_test_gunner",
                 {{"opponentAttackMode", "cannon"}, {"opponentBulletFrequency", 0.5}, {"cannonForwardPlacement", 6}});
    Start([&](Json& s) {
      OnlyEnemies(s, {model});
      if (edit) edit(s);
    });
    plane()->AdjustTurnManually(0);
    gm->playerInput->planeBehavioralModel->hitpoints = 1000000;
    Until(kEnemy1, true);
    ASSERT_TRUE(slot(kEnemy1).isPresent);
    cruise(kEnemy1).SetEnabled(false);  // it keeps the heading it is given
  }
  // `distance` behind the player, facing it or not.
  void Aim(float distance, bool facing) { Place(kEnemy1, {0, 30, distance}, facing ? 0.0f : 180.0f); }
  static void NoDelay(Json& s) { Entry(s, "enemy1")["components"][2]["autoFireInitialDelay"] = 0; }
  // Scene times of the gun's shots over `seconds`.
  std::vector<double> Shots(double seconds) {
    std::vector<double> at;
    int fired = gun(kEnemy1).ShotsFired();
    for (int k = 0; k < static_cast<int>(seconds * 60 + 0.5); ++k) {
      engine->Frame();
      if (gun(kEnemy1).ShotsFired() == fired) continue;
      fired = gun(kEnemy1).ShotsFired();
      at.push_back(engine->time().sceneTime);
    }
    return at;
  }
  static constexpr double kFrame = 1.0 / 60;
};

// The delay starts at the first time in the cone and runs on when the player
// leaves it; then shots come strictly more than the model's period apart,
// each a bullet of the AI 6 ahead along the plane's travel with its sound.
// The delay is the slot's, once: a later model fires without it.
TEST_F(AIPlaneCannonTest, TheFirstShotWaitsOutTheInitialDelayOnceForTheSlot) {
  for (bool leaves : {false, true}) {
    SCOPED_TRACE(leaves ? "the player leaves the cone during the delay" : "the player stays in the cone");
    StartGunner();
    AIPlaneCannon& g = gun(kEnemy1);
    const double delay = g.autoFireInitialDelay;
    ASSERT_GT(delay, 0.5);
    Aim(50, false);
    EXPECT_TRUE(Shots(1).empty());
    EXPECT_FALSE(g.autoFireInitialDelayRunning);  // out of the cone, the delay has not begun
    Aim(50, true);
    engine->Frame();
    const double entered = engine->time().sceneTime;
    EXPECT_TRUE(g.autoFireInitialDelayRunning);
    std::vector<double> shots;
    if (leaves) {
      EXPECT_TRUE(Shots(delay / 2).empty());
      Aim(50, false);
      EXPECT_TRUE(Shots(delay).empty());
      EXPECT_TRUE(g.autoFireInitialDelayCompleted);
      Aim(50, true);
      const double back = engine->time().sceneTime;
      shots = Shots(2);
      ASSERT_FALSE(shots.empty());
      EXPECT_LE(shots[0], back + 2 * kFrame);  // at once on return
    } else {
      shots = Shots(delay + 2);
      ASSERT_FALSE(shots.empty());
      EXPECT_GE(shots[0], entered + delay - 1e-4);
      EXPECT_LE(shots[0], entered + delay + 2 * kFrame);
    }
    for (size_t k = 1; k < shots.size(); ++k) {
      EXPECT_GT(shots[k] - shots[k - 1], 0.5);
      EXPECT_LE(shots[k] - shots[k - 1], 0.5 + kFrame + 1e-4);
    }
    EXPECT_EQ(OneShots("bulletFireOpponent"), g.ShotsFired());
    // The last shot's bullet, at the frame it was fired.
    Shots(0.5 - kFrame);
    const int fired = g.ShotsFired();
    while (g.ShotsFired() == fired) engine->Frame();
    const Bullet& b = *gm->cannon->firedBullet.Get();
    EXPECT_EQ(b.entity().tag, "BulletAI");
    EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(0, 30, 44)), 0, 1e-3);
    EXPECT_NEAR(glm::dot(b.transform().forward(), slot(kEnemy1).flightModel->GetForwardVector()), 1, 1e-5);

    // A new model of the slot fires at its first look at the player.
    Break(kEnemy1, false);
    Until(kEnemy1, true);
    cruise(kEnemy1).SetEnabled(false);
    Aim(50, true);
    shots = Shots(0.5);
    ASSERT_FALSE(shots.empty());
    EXPECT_LE(shots[0] - engine->time().sceneTime + 0.5, 2 * kFrame);
  }
}

// Strictly between the two distances, and inside the cone.
TEST_F(AIPlaneCannonTest, NoShotExactlyAtEitherDistance) {
  struct Case {
    bool fromMax;  // from the maximum, else from the minimum
    float beyond;  // further out by
    bool fires;
  };
  const Case cases[] = {{false, 0, false}, {false, 0.5f, true}, {true, -0.5f, true}, {true, 0, false}, {true, 30, false}};
  for (const Case& c : cases) {
    StartGunner(NoDelay);
    const float distance = (c.fromMax ? gun(kEnemy1).autoFireMaxDistance : gun(kEnemy1).autoFireMinDistance) + c.beyond;
    SCOPED_TRACE(distance);
    ASSERT_GE(gun(kEnemy1).autoFireMinDistance, 10);  // the two planes stay apart
    Aim(distance, true);
    EXPECT_EQ(!Shots(1).empty(), c.fires);
    EXPECT_FLOAT_EQ(slot(kEnemy1).playerPlaneDistance, distance);
    EXPECT_EQ(gun(kEnemy1).autofire, c.fires);
  }
}

// No gun, a dead player, an absent slot or a dry pool: no shot, no sound.
TEST_F(AIPlaneCannonTest, AGunStaysSilentWithoutItsModeItsPlayerItsModelOrABullet) {
  struct Case {
    const char* name;
    const char* model;
    bool poolDry;
  };
  const Case cases[] = {{"attack mode none", "ai_test_plane", false},
                        {"player dead", "ai_test_gunner", false},
                        {"slot absent", "ai_test_gunner", false},
                        {"no bullet free", "ai_test_gunner", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartGunner(
        [&](Json& s) {
          NoDelay(s);
          if (c.poolDry) Entry(s, "pool")["components"][0]["bulletCount"] = 0;
        },
        c.model);
    Aim(50, true);
    const std::string name = c.name;
    if (name == "player dead") Game::playerAlive = false;
    if (name == "slot absent") {
      engine->Frame();  // measured once
      Break(kEnemy1, false);
    }
    const std::vector<double> shots = Shots(0.9);
    Game::playerAlive = true;
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(OneShots("bulletFireOpponent"), 0);
    EXPECT_EQ(InPlay(gm->gameObjectPool->pooledBullet), 0);
    // With its pool dry the gun kept trying.
    EXPECT_EQ(gun(kEnemy1).lastBulletTime > 0, c.poolDry);
  }
}

TEST_F(AIPlaneCannonTest, BadGunValuesFailAtLoadNamingThePlace) {
  struct Case {
    Json fields;
    const char* expected;
  };
  const Case cases[] = {
      {{{"autoFireMaxAngle", 0}}, "autoFireMaxAngle must be in (0, 180] degrees, is 0"},
      {{{"autoFireMaxAngle", 180.5}}, "autoFireMaxAngle must be in (0, 180] degrees, is 180.5"},
      {{{"autoFireMinDistance", -1}}, "autoFireMinDistance and autoFireMaxDistance must hold 0 <= min < max, are -1"},
      {{{"autoFireMinDistance", 130}},
       "autoFireMinDistance and autoFireMaxDistance must hold 0 <= min < max, are 130.000000 and 130"},
      {{{"autoFireInitialDelay", -0.5}}, "autoFireInitialDelay must be 0 or more seconds, is -0.5"},
      {{{"autoFireMaxAngle", 180}, {"autoFireMinDistance", 0}, {"autoFireInitialDelay", 0}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    ExpectSlotComponentLoad(2, "AIPlaneCannon", c.fields, c.expected);
  }
}

// The slot template cannot name the scene's gun and launcher: a scene that
// places it without them fails, naming the slot.
TEST_F(AIPlaneCannonTest, ASlotWithoutTheScenesGunOrLauncherFailsAtLoad) {
  for (int k : {2, 3}) {
    SCOPED_TRACE(k);
    const std::string message = LoadErrorOf([&](Json& s) {
      Json& components = Entry(s, "enemy2")["components"];
      components.erase(static_cast<size_t>(k));
    });
    EXPECT_NE(message.find("ai_case.json: /entities/11/components/0: AIPlane: " +
                           std::string(k == 2 ? "aiPlaneCannon's cannon must name a Cannon"
                                              : "aiPlaneMissileLauncher's missileLauncher must name a MissileLauncher")),
              std::string::npos)
        << message;
  }
}

}  // namespace
}  // namespace game
