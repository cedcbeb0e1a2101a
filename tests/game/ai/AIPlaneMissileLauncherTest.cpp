// An AI plane's missile launcher in the small AI scene: a still launcher
// behind the still player, turned towards or away from it. Each launch is
// checked in the frame it happens, and its missiles sent home by hand.
#include "game/ai/AIPlaneMissileLauncher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"

#include "game/flight/MissileLauncher.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerLocator.h"
#include "game/behaviours/IgnoreCollision.h"
#include "game/pool/Missile.h"
#include "tests/support/AIFixture.h"

namespace game {
namespace {

using Json = nlohmann::json;

class AIPlaneMissileLauncherTest : public testsupport::AISideTest {
 protected:
  // A launcher (one launch each 0.5 s; twin missiles or not) as the only
  // enemy; `edit` changes the scene further.
  void StartLauncher(bool twins, const std::function<void(Json&)>& edit = nullptr, const char* model = nullptr,
                     const Json& flight = Json::object()) {
    WriteVariant("ai_test_launcher",
                 {{"opponentAttackMode", "missile"}, {"opponentMissileFrequency", 0.5}, {"opponentMissileTwins", twins}},
                 "ai_test_plane", flight);
    // A capsule on its root, as a plane that launches from inside itself wears: its own missiles pass through.
    Json t = Json::parse(testsupport::ReadFile(dir.File("templates/ai_test_launcher.json")));
    for (Json& c : t["components"])
      if (c["type"] == "BoxCollider") c = {{"type", "CapsuleCollider"}, {"radius", 4}, {"height", 8}, {"direction", 2}, {"isTrigger", true}};
    testsupport::WriteFile(dir.File("templates/ai_test_launcher.json"), t.dump());
    Start([&](Json& s) {
      OnlyEnemies(s, {model ? model : "ai_test_launcher"});
      if (edit) edit(s);
    });
    plane()->AdjustTurnManually(0);
    gm->playerInput->planeBehavioralModel->hitpoints = 1000000;
    Until(kEnemy1, true);
    ASSERT_TRUE(slot(kEnemy1).isPresent);
    cruise(kEnemy1).SetEnabled(false);
  }
  void Aim(float distance, bool facing) { Place(kEnemy1, {0, 30, distance}, facing ? 0.0f : 180.0f); }
  std::vector<Missile*> InPlayMissiles() const {
    std::vector<Missile*> out;
    for (const auto& r : gm->gameObjectPool->pooledMissile)
      if (r.inGame) out.push_back(r.missile.Get());
    return out;
  }
  // Frames until the launcher has launched, at most `seconds`; the missiles then in play.
  std::vector<Missile*> NextLaunch(double seconds = 0.5) {
    const int before = launcher(kEnemy1).MissilesFired();
    const int sounds = OneShots("missileFire");
    for (int k = 0; k < static_cast<int>(seconds * 60) && launcher(kEnemy1).MissilesFired() == before; ++k) {
      engine->Frame();
      if (OneShots("missileFire") != sounds) break;
    }
    return InPlayMissiles();
  }
  void SendHome() {
    for (Missile* m : InPlayMissiles()) m->ExitGameplay();
  }
  const engine::Entity* Locator() const { return &gm->player->playerLocator->entity(); }
};

// No minimum distance; strictly below the maximum, inside the cone. The
// missile starts at the plane, level on its heading, after the player's locator.
TEST_F(AIPlaneMissileLauncherTest, AMissileGoesAtAnyDistanceBelowTheMaximum) {
  struct Case {
    float distance;
    bool facing, launches;
  };
  const Case cases[] = {{10, true, true},    {200, true, true},  {349.5f, true, true},
                        {350, true, false},  {400, true, false}, {10, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.distance) + (c.facing ? "" : ", facing away"));
    StartLauncher(false);
    ASSERT_EQ(launcher(kEnemy1).autoFireMaxDistance, 350);
    Aim(c.distance, c.facing);
    const std::vector<Missile*> launched = NextLaunch();
    EXPECT_FLOAT_EQ(slot(kEnemy1).playerPlaneDistance, c.distance);
    ASSERT_EQ(launched.size(), c.launches ? 1u : 0u);
    EXPECT_EQ(OneShots("missileFire"), c.launches ? 1 : 0);
    EXPECT_EQ(launcher(kEnemy1).MissilesFired(), c.launches ? 1 : 0);
    if (!c.launches) continue;
    const Missile& m = *launched[0];
    EXPECT_EQ(gm->missileLauncher->launchedMissile.Get(), &m);
    EXPECT_NEAR(glm::distance(m.transform().position(), glm::vec3(0, 30, c.distance)), 0, 1e-3);
    EXPECT_NEAR(glm::dot(m.transform().forward(), glm::vec3(0, 0, 1)), 1, 1e-5);
    EXPECT_EQ(m.targetObject.Get(), Locator());
    // The launching model is the owner: the missile ignores its capsule.
    ASSERT_TRUE(m.ic);
    ASSERT_EQ(m.ic->ignoreList.size(), 1u);
    EXPECT_EQ(&m.ic->ignoreList[0]->entity(), slot(kEnemy1).plane.Get());
    SendHome();
  }
}

// Twins start 17.5 to either side, the left one first; with one missile free
// only the left one goes, with the sound; with none, nothing and no sound.
TEST_F(AIPlaneMissileLauncherTest, TwinsGoLeftThenRightAndTheSecondNeedsNoSecondFreeMissile) {
  for (int free : {2, 1, 0}) {
    SCOPED_TRACE(std::to_string(free) + " missiles free");
    StartLauncher(true, [&](Json& s) { Entry(s, "pool")["components"][0]["missileCount"] = free; });
    Aim(100, true);
    const std::vector<Missile*> launched = NextLaunch();
    ASSERT_EQ(static_cast<int>(launched.size()), free);
    EXPECT_EQ(OneShots("missileFire"), free > 0 ? 1 : 0);
    EXPECT_EQ(launcher(kEnemy1).MissilesFired(), free);
    // Launched in the first frame, level on heading 0, its right axis +x.
    const glm::vec3 left(-17.5f, 30, 100), right(17.5f, 30, 100);
    for (size_t k = 0; k < launched.size(); ++k) {
      EXPECT_NEAR(glm::distance(launched[k]->transform().position(), k == 0 ? left : right), 0, 1e-3) << k;
      EXPECT_EQ(launched[k]->targetObject.Get(), Locator());
    }
    if (free > 0) {
      EXPECT_EQ(gm->missileLauncher->launchedMissile.Get(), launched.back());
    }
  }
}

// Missiles start level on the plane's heading, whatever its bank: at ±180
// the plane's rotation without its bank components is no rotation at all
// (built from Euler angles in floats it only comes close, so the upside-down
// poses are given exactly).
TEST_F(AIPlaneMissileLauncherTest, MissilesStartLevelAtEveryBank) {
  StartLauncher(false);
  Aim(100, true);
  engine->Frame();
  SendHome();
  FlightModel& fm = *slot(kEnemy1).flightModel.Get();
  for (float bank : {0.0f, 30.0f, -45.0f, 90.0f, -135.0f, 179.5f, 180.0f, -180.0f, 270.0f}) {
    SCOPED_TRACE(bank);
    for (float heading : {0.0f, 20.0f, 135.0f}) {
      fm.AdjustTurnManually(heading);
      // As the model flies now, upside down: a half turn about its length after its heading.
      const float h = glm::radians(heading) / 2;
      const float side = bank > 0 ? 1.0f : -1.0f;
      fm.transform().SetRotation(std::fabs(bank) == 180
                                     ? glm::quat(0, side * std::sin(h), 0, side * std::cos(h))
                                     : engine::Transform::QuatFromEuler({0, heading, bank}));
      launcher(kEnemy1).lastMisileTime = -100;
      slot(kEnemy1).lastPlayerPlaneRelationCalculationTimestamp = 1e9f;  // the player stays where it was seen, ahead
      engine->Frame();
      const std::vector<Missile*> launched = InPlayMissiles();
      ASSERT_EQ(launched.size(), 1u);
      const glm::quat q = launched[0]->transform().rotation();
      ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
      EXPECT_NEAR(glm::length(q), 1, 1e-5);
      const glm::vec3 up = q * glm::vec3(0, 1, 0), forward = q * glm::vec3(0, 0, 1);
      EXPECT_NEAR(up.y, 1, 1e-5);
      EXPECT_NEAR(forward.x, std::sin(glm::radians(heading)), 1e-5);
      EXPECT_NEAR(forward.z, std::cos(glm::radians(heading)), 1e-5);
      SendHome();
    }
  }
}

// The same through a whole boost roll of a plane that rolls on a long boost.
TEST_F(AIPlaneMissileLauncherTest, MissilesStartLevelThroughABoostRoll) {
  StartLauncher(false, nullptr, nullptr, {{"spinOnBoost", true}});
  Aim(100, true);
  FlightModel& fm = *slot(kEnemy1).flightModel.Get();
  float most = 0;
  int launches = 0;
  for (int k = 0; k < 60 * 5; ++k) {
    fm.FlightControlBoost();
    launcher(kEnemy1).lastMisileTime = -100;
    engine->Frame();
    most = std::max(most, std::fabs(fm.tiltBoostSpin));
    for (Missile* m : InPlayMissiles()) {
      ++launches;
      const glm::quat q = m->transform().rotation();
      ASSERT_NEAR((q * glm::vec3(0, 1, 0)).y, 1, 1e-5) << "bank " << fm.totalTilt;
      m->ExitGameplay();
    }
  }
  EXPECT_GT(most, 300);  // the roll went round
  EXPECT_GT(launches, 250);
}

// No launcher, a dead player or an absent slot: nothing, silently.
TEST_F(AIPlaneMissileLauncherTest, ALauncherStaysSilentWithoutItsModeItsPlayerOrItsModel) {
  for (const char* name : {"attack mode none", "player dead", "slot absent"}) {
    SCOPED_TRACE(name);
    const std::string c = name;
    StartLauncher(false, nullptr, c == "attack mode none" ? "ai_test_plane" : nullptr);
    Aim(100, true);
    if (c == "player dead") Game::playerAlive = false;
    if (c == "slot absent") {
      launcher(kEnemy1).lastMisileTime = 1000;
      engine->Frame();  // measured once, in range and cone
      Break(kEnemy1, false);
      launcher(kEnemy1).lastMisileTime = -100;
    }
    engine->RunFrames(50);
    Game::playerAlive = true;
    EXPECT_TRUE(InPlayMissiles().empty());
    EXPECT_EQ(OneShots("missileFire"), 0);
    EXPECT_EQ(launcher(kEnemy1).MissilesFired(), 0);
  }
}

TEST_F(AIPlaneMissileLauncherTest, BadLauncherValuesFailAtLoadNamingThePlace) {
  struct Case {
    Json fields;
    const char* expected;
  };
  const Case cases[] = {
      {{{"autoFireMaxAngle", 0}}, "autoFireMaxAngle must be in (0, 180] degrees, is 0"},
      {{{"autoFireMaxAngle", 200}}, "autoFireMaxAngle must be in (0, 180] degrees, is 200"},
      {{{"autoFireMaxDistance", 0}}, "autoFireMaxDistance must be greater than 0, is 0"},
      {{{"autoFireMaxAngle", 180}, {"autoFireMaxDistance", 1}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    ExpectSlotComponentLoad(3, "AIPlaneMissileLauncher", c.fields, c.expected);
  }
}

}  // namespace
}  // namespace game
