#include "game/flight/FlightModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "game/RegisterGame.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

// One plane at the flight level, stepped through the frame loop; the test plays
// the issuer and sets the latches before each frame.
class FlightModelTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine = testsupport::MakeEngine();
    engine->assets().AddDir(std::string(WINGOVER_TEST_DATA_DIR) + "/game");
    RegisterComponents(engine->registry());
    engine::Entity* e = engine->CreateEntity("plane");
    e->transform().SetPosition(glm::vec3(0, 30, 0));
    fm = e->AddComponent<FlightModel>();
    fm->forwardSpeed = 20;
    fm->turnSpeed = 1.5f;
    fm->tiltSpeed = 120;
    fm->tiltReturnSpeed = 90;
    fm->tiltMax = 60;
    engine->Frame(firstFrameDelta);  // its first frame clears the latches
  }
  // Runs frames for `seconds` of game time, calling `command` before each one.
  void Fly(double seconds, const std::function<void()>& command = {}, double frameDelta = 1.0 / 60.0,
           const std::function<void()>& after = {}) {
    const double end = engine->time().time + seconds - 1e-9;
    while (engine->time().time < end) {
      if (command) command();
      engine->Frame(frameDelta);
      if (after) after();
    }
  }
  std::unique_ptr<engine::Engine> engine;
  FlightModel* fm = nullptr;
  double firstFrameDelta = 1.0 / 60.0;
};

TEST_F(FlightModelTest, FliesAlongTheNegativeForwardAxisAtItsHeight) {
  fm->AdjustTurnManually(90);  // forward axis +x: travels towards -x
  const glm::vec3 start = fm->GetPosition();
  Fly(1.0);
  const glm::vec3 p = fm->GetPosition() - start;
  EXPECT_NEAR(p.x, -20, 0.5f);
  EXPECT_NEAR(p.z, 0, 1e-3f);
  EXPECT_EQ(p.y, 0);
  EXPECT_NEAR(fm->GetForwardVector().x, 1, 1e-5f);
}

TEST_F(FlightModelTest, HeldTurnBanksTowardsTiltMaxWithoutReachingIt) {
  float previous = 0;
  Fly(3.0, [&] { fm->FlightControlTurnLeft(false); }, 1.0 / 60.0, [&] {
    EXPECT_LT(fm->tilt, previous);  // always still banking further
    EXPECT_GT(fm->tilt, -fm->tiltMax);
    previous = fm->tilt;
  });
  EXPECT_NEAR(fm->tilt, -60, 0.5f);
  EXPECT_LT(fm->turn, -100);  // a left bank turns left

  // Straight from a full left bank into a right turn: up to twice the base rate.
  fm->FlightControlTurnRight(false);
  engine->Frame();
  EXPECT_GT(fm->tiltRatio, 1.95f);
  EXPECT_GT(fm->tilt, -60);
}

TEST_F(FlightModelTest, BankHoldsThenReturnsExactlyToLevelThenSwings) {
  Fly(0.5, [&] { fm->FlightControlTurnLeft(false); });
  const float banked = fm->tilt;
  const double released = engine->time().time;
  ASSERT_LT(banked, -10);

  // The hold: 0.15 s of game time with the bank unchanged.
  Fly(0.13);
  EXPECT_EQ(fm->tilt, banked);
  EXPECT_FALSE(fm->levelling);

  // The return at tiltReturnSpeed, landing exactly on 0 before the swing starts.
  double levelAt = -1;
  Fly(1.0, {}, 1.0 / 60.0, [&] {
    EXPECT_LE(fm->tilt, 0);
    if (fm->tilt == 0 && levelAt < 0) {
      levelAt = engine->time().time;
      EXPECT_TRUE(fm->levelling);
      EXPECT_EQ(fm->levellingDirection, 0);
    }
    if (levelAt < 0) {
      EXPECT_FALSE(fm->levelling);
    }
  });
  ASSERT_GT(levelAt, 0);
  EXPECT_NEAR(levelAt - released, 0.15 + -banked / 90.0, 0.05);

  // After a left turn the swing first rocks the plane to the right, then dies out within a second.
  engine->Frame();
  EXPECT_GT(fm->tiltLevelling, 0);
  Fly(1.1);
  EXPECT_FALSE(fm->levelling);
  EXPECT_EQ(fm->tiltLevelling, 0);
}

TEST_F(FlightModelTest, TurnDuringTheReturnStartsNoSwing) {
  Fly(0.5, [&] { fm->FlightControlTurnRight(false); });
  Fly(0.25);  // returning now
  ASSERT_GT(fm->tilt, 0);
  Fly(0.05, [&] { fm->FlightControlTurnLeft(false); });
  // The left turn takes the bank through 0 without a frame of no command: no swing.
  Fly(0.6, [&] { fm->FlightControlTurnLeft(false); });
  EXPECT_FALSE(fm->levelling);
  EXPECT_LT(fm->tilt, 0);
}

TEST_F(FlightModelTest, QuickTurnStartsFasterAndDecaysToNormal) {
  fm->FlightControlTurnLeft(true);
  EXPECT_FLOAT_EQ(fm->quickTurnMultiplierCurrent, 1.75f);
  engine->Frame();
  Fly(1.0, [&] { fm->FlightControlTurnLeft(true); });
  EXPECT_TRUE(fm->quickTurn);
  EXPECT_NEAR(fm->quickTurnMultiplierCurrent, 1.75f - 0.25f * (1.0f + 1 / 60.0f), 0.01f);

  // A quick turn while one runs does not restore the multiplier.
  fm->FlightControlTurnLeft(true);
  EXPECT_LT(fm->quickTurnMultiplierCurrent, 1.6f);
  engine->Frame();
  // A frame without the quick flag ends it; the next quick turn starts afresh.
  fm->FlightControlTurnLeft(false);
  engine->Frame();
  EXPECT_FALSE(fm->quickTurn);
  fm->FlightControlTurnLeft(true);
  EXPECT_FLOAT_EQ(fm->quickTurnMultiplierCurrent, 1.75f);
  Fly(3.5, [&] { fm->FlightControlTurnLeft(true); });
  EXPECT_FLOAT_EQ(fm->quickTurnMultiplierCurrent, 1.0f);
}

TEST_F(FlightModelTest, QuickTurnTurnsFasterThanAnOrdinaryOne) {
  Fly(0.5, [&] { fm->FlightControlTurnLeft(false); });
  const float ordinary = fm->turn;
  auto other = testsupport::MakeEngine();
  engine::Entity* e = other->CreateEntity("plane");
  FlightModel* quick = e->AddComponent<FlightModel>();
  quick->turnSpeed = 1.5f;
  quick->tiltSpeed = 120;
  quick->tiltMax = 60;
  other->Frame();
  for (int n = 0; n < 30; ++n) {
    quick->FlightControlTurnLeft(true);
    other->Frame();
  }
  EXPECT_LT(quick->turn, ordinary * 1.5f);
}

int CountRolls(FlightModelTest& t, FlightModel& fm, double seconds, bool boosting, double frameDelta) {
  int rolls = 0;
  bool was = fm.boostSpin;
  t.Fly(seconds, [&] { boosting ? fm.FlightControlBoost() : fm.FlightControlBoostEnd(); }, frameDelta, [&] {
    if (fm.boostSpin && !was) ++rolls;
    was = fm.boostSpin;
  });
  return rolls;
}

TEST_F(FlightModelTest, OnlyABoostLongerThanTwoSecondsRollsAndOnlyOnce) {
  struct Case {
    double seconds;
    int rolls;
  };
  for (const Case& c : {Case{1.0, 0}, Case{1.95, 0}, Case{2.2, 1}, Case{7.0, 1}}) {
    SetUp();
    EXPECT_EQ(CountRolls(*this, *fm, c.seconds, true, 1.0 / 60.0), c.rolls) << c.seconds;
  }
  // The roll is one full turn with its sense set by the last turn (none: +1).
  SetUp();
  float most = 0;
  Fly(4.0, [&] { fm->FlightControlBoost(); }, 1.0 / 60.0, [&] { most = std::max(most, fm->tiltBoostSpin); });
  EXPECT_GT(most, 350);
  EXPECT_FALSE(fm->boostSpin);
  EXPECT_FLOAT_EQ(fm->boostCurrent, 2.0f);
}

TEST_F(FlightModelTest, IdleWobbleGrowsWhileLevelAndFadesWhenBankedOrRolling) {
  Fly(5.0);
  EXPECT_NEAR(fm->tiltFloatingRangeCurrent, 5, 0.05f);  // 1 degree a second
  float widest = 0;
  Fly(8.0, {}, 1.0 / 60.0, [&] {
    widest = std::max(widest, std::fabs(fm->tiltFloating));
    EXPECT_EQ(fm->totalTilt, fm->tiltFloating);  // level flight: the wobble is all the bank there is
  });
  EXPECT_EQ(fm->tiltFloatingRangeCurrent, 10);
  EXPECT_GT(widest, 9.9f);
  EXPECT_LE(widest, 10);
  Fly(0.25, [&] { fm->FlightControlTurnLeft(false); });
  EXPECT_NEAR(fm->tiltFloatingRangeCurrent, 5, 0.4f);  // 20 degrees a second

  // Without the roll a long boost still marks one as begun, and the wobble never comes back.
  SetUp();
  fm->spinOnBoost = false;
  Fly(2.5, [&] { fm->FlightControlBoost(); });
  ASSERT_TRUE(fm->boostSpin);
  Fly(4.0);
  EXPECT_TRUE(fm->boostSpin);
  EXPECT_EQ(fm->tiltBoostSpin, 0);
  EXPECT_EQ(fm->tiltFloatingRangeCurrent, 0);
  EXPECT_EQ(fm->tiltFloating, 0);
}

// With 1/64 s frames the boost factor falls back onto exactly 1.0; the next
// long boost must still roll.
TEST_F(FlightModelTest, BoostRollReArmsWhenTheFactorLandsExactlyOnOne) {
  const double dt = 1.0 / 64.0;
  EXPECT_EQ(CountRolls(*this, *fm, 3.0, true, dt), 1);
  EXPECT_EQ(CountRolls(*this, *fm, 0.5, false, dt), 0);
  EXPECT_FALSE(fm->boostSpinAvailableToBegin);  // factor still above 1: no second roll yet
  EXPECT_EQ(CountRolls(*this, *fm, 2.5, true, dt), 0);
  EXPECT_EQ(CountRolls(*this, *fm, 2.0, false, dt), 0);
  EXPECT_EQ(fm->boostCurrent, 1.0f);
  EXPECT_TRUE(fm->boostSpinAvailableToBegin);
  EXPECT_EQ(CountRolls(*this, *fm, 3.0, true, dt), 1);
}

TEST_F(FlightModelTest, SlowdownFallsToThreeQuartersAndRecoversQuickly) {
  fm->FlightControlSlowdown();
  engine->Frame();
  EXPECT_EQ(fm->slowdownCurrent, 1.0f);  // the first frame records the start only
  Fly(0.5, [&] { fm->FlightControlSlowdown(); });
  EXPECT_NEAR(fm->slowdownCurrent, 1 - 0.25f * 0.5f, 0.01f);
  Fly(1.0, [&] { fm->FlightControlSlowdown(); });
  EXPECT_EQ(fm->slowdownCurrent, 0.75f);
  EXPECT_NEAR(fm->totalSpeed, 15, 1e-3f);
  fm->FlightControlSlowdownEnd();
  Fly(0.26);
  EXPECT_EQ(fm->slowdownCurrent, 1.0f);
}

TEST_F(FlightModelTest, DisabledControlKeepsItsSlowdownAndSpeedStop) {
  fm->FlightControlSlowdown();
  fm->FlightControlSpeedstop();
  fm->DisableFlightControl();
  fm->FlightControlSlowdownEnd();
  fm->FlightControlTurnLeft(false);
  fm->FlightControlBoost();
  EXPECT_FALSE(fm->turnLeft);
  EXPECT_FALSE(fm->boost);
  Fly(3.0);
  EXPECT_TRUE(fm->slowdown);
  EXPECT_EQ(fm->slowdownCurrent, 0.75f);
  EXPECT_EQ(fm->speedstopCurrent, 0.015f);
  EXPECT_EQ(fm->tilt, 0);
  EXPECT_NEAR(fm->totalSpeed, 20 * 0.75f * 0.015f, 1e-4f);
}

// The same manoeuvre at 30 and at 144 frames a second ends in nearly the same place.
TEST_F(FlightModelTest, FlightIsFrameRateIndependent) {
  auto fly = [&](double frameDelta) {
    firstFrameDelta = frameDelta;
    SetUp();
    Fly(1.5, [&] { fm->FlightControlTurnRight(false); }, frameDelta);
    Fly(1.0, [&] { fm->FlightControlBoost(); }, frameDelta);
    Fly(1.0, [&] { fm->FlightControlSlowdown(); }, frameDelta);
    return std::make_pair(fm->turn, fm->GetPosition());
  };
  auto [turn30, pos30] = fly(1.0 / 30.0);
  auto [turn144, pos144] = fly(1.0 / 144.0);
  EXPECT_NEAR(turn30, turn144, std::fabs(turn144) * 0.03f);
  EXPECT_LT(glm::length(pos30 - pos144), glm::length(pos144) * 0.03f);
}

TEST_F(FlightModelTest, TemplateWithoutAPositiveTiltMaxIsRejectedAtLoad) {
  try {
    engine::SceneLoader::LoadTemplate(*engine, "flight_plane_flat");
    FAIL() << "loaded";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("tiltMax must be greater than 0"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("flight_plane_flat"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace game
