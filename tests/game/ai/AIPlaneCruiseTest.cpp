// The steering of an AI plane in the small AI scene: the seeking table, the
// random manoeuvres and their timing, the real-time timer through a pause,
// and the commands it gives its flight model.
#include "game/ai/AIPlaneCruise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Random.h"
#include "tests/support/AIFixture.h"

namespace game {
namespace {

using Json = nlohmann::json;
using State = AIPlaneCruise::state;

class AIPlaneCruiseTest : public testsupport::AISideTest {
 protected:
  // A still enemy that seeks (or not), alone in the sky; the player sits still at (0, 30, 0).
  void StartWith(bool seeking) {
    WriteVariant("ai_test_seeker", {{"cruiseSeekingPlayerPlane", true}});
    Start([&](Json& s) { OnlyEnemies(s, {seeking ? "ai_test_seeker" : "ai_test_plane"}); });
    Until(kEnemy1, true);
    ASSERT_TRUE(slot(kEnemy1).isPresent);
  }
  // The next frame makes the steering choose (the slot measures the player first).
  void ChooseNextFrame() { cruise(kEnemy1).nextStateUpdate = static_cast<float>(engine->time().realTime); }
  // Degrees between the plane's direction of travel and the way to the player.
  float OffTravel() const {
    const FlightModel& fm = *slot(kEnemy1).flightModel.Get();
    return engine::Transform::Angle(-fm.GetForwardVector(), glm::vec3(0, 30, 0) - fm.GetPosition());
  }
  static State Pick(engine::Random& r) {
    const State states[] = {State::Forward, State::TurningLeft, State::TurningRight, State::Boost};
    return states[r.Range(0, 4)];
  }
};

// Where the player is, seen from the plane: "left" is cross(up, forward), to
// the left of the direction of travel, whatever the heading. A sideways
// offset beyond 100 turns the plane that way, and it comes round towards the
// player; nearer the line it flies at a player ahead, or picks at random
// (cruise timing) with the player behind.
TEST_F(AIPlaneCruiseTest, ASeekerTurnsTowardsThePlayerFliesAtItOrPicksAtRandomWithItBehind) {
  struct Case {
    const char* name;
    float left, ahead;  // the player's offset from the plane
    State expected;     // AutoUpdate: at random
  };
  const Case cases[] = {
      {"150 to the left", 150, 0, State::TurningLeft},
      {"150 to the right", -150, 0, State::TurningRight},
      {"left of the line and ahead", 60, 200, State::Forward},
      {"right of the line and ahead", -90, 150, State::Forward},
      {"behind", 60, -200, State::AutoUpdate},
  };
  for (float heading : {0.0f, 90.0f, 225.0f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at heading " + std::to_string(heading));
      StartWith(true);
      const glm::vec3 forward = engine::Transform::QuatFromEuler({0, heading, 0}) * glm::vec3(0, 0, 1);
      const glm::vec3 left = glm::cross(glm::vec3(0, 1, 0), forward);
      Place(kEnemy1, glm::vec3(0, 30, 0) - c.left * left + c.ahead * forward, heading);
      ChooseNextFrame();
      engine::Random predicted = engine->random();
      engine->Frame();
      const AIPlaneCruise& s = cruise(kEnemy1);
      if (c.expected == State::AutoUpdate) {
        const State picked = Pick(predicted);
        const float base = picked == State::Forward ? s.cruiseForwardDuration : s.cruiseTurnDuration;
        EXPECT_EQ(s.currentState, picked);
        EXPECT_FLOAT_EQ(s.nextStateUpdate - Now(), base + predicted.Range(-s.cruiseStateDurationVariability,
                                                                          s.cruiseStateDurationVariability));
        continue;
      }
      EXPECT_EQ(s.currentState, c.expected);
      const float duration = c.expected == State::Forward ? s.seekForwardDuration : s.seekTurnDuration;
      EXPECT_NEAR(s.nextStateUpdate - Now(), duration, 1e-4);
      if (c.expected == State::Forward) continue;
      const float before = OffTravel();
      engine->RunFrames(20);
      EXPECT_LT(OffTravel(), before - 2) << "turned away from the player";
    }
  }
}

// The sideways offset must be more than 100: exactly 100 and ahead is straight on.
TEST_F(AIPlaneCruiseTest, AnOffsetOfExactly100IsStillOnTheLine) {
  StartWith(true);
  Place(kEnemy1, {-100, 30, 200}, 0);  // travelling along -z: the player is 100 to its left, 200 ahead
  ChooseNextFrame();
  engine->Frame();
  EXPECT_EQ(cruise(kEnemy1).currentState, State::Forward);
  EXPECT_FLOAT_EQ(cruise(kEnemy1).f, 100);
}

// A plane that does not seek, or a seeker with the player at most
// seekMinDistance away, only picks at random: each of the four manoeuvres,
// straight flight for its cruise duration and a boost as long as a turn,
// each give or take the variability.
TEST_F(AIPlaneCruiseTest, WithoutSeekingOrWithinSeekMinDistanceEveryChoiceIsRandom) {
  struct Case {
    const char* name;
    bool seeking;
    float distance;  // 0: seekMinDistance
  };
  const Case cases[] = {{"not seeking, far", false, 300}, {"seeking, at seekMinDistance", true, 0},
                        {"seeking, near", true, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWith(c.seeking);
    const AIPlaneCruise& s = cruise(kEnemy1);
    const float distance = c.distance > 0 ? c.distance : s.seekMinDistance;
    ASSERT_GT(s.seekMinDistance, 20);
    Place(kEnemy1, {0, 30, -distance}, 90);  // the player square to its side
    std::set<State> seen;
    for (int k = 0; k < 40; ++k) {
      ChooseNextFrame();
      engine::Random predicted = engine->random();
      engine->Frame();
      ASSERT_FLOAT_EQ(slot(kEnemy1).playerPlaneDistance, distance);
      const State picked = Pick(predicted);
      const float spread = predicted.Range(-s.cruiseStateDurationVariability, s.cruiseStateDurationVariability);
      ASSERT_EQ(s.currentState, picked);
      ASSERT_FLOAT_EQ(s.nextStateUpdate - Now(),
                      (picked == State::Forward ? s.cruiseForwardDuration : s.cruiseTurnDuration) + spread);
      seen.insert(picked);
    }
    EXPECT_EQ(seen.size(), 4u);
  }
}

// The choice waits on real time: paused, the plane stays where and as it
// was, yet its manoeuvres change on their timer.
TEST_F(AIPlaneCruiseTest, ManoeuvresChangeDuringAPause) {
  StartWith(false);
  Place(kEnemy1, {0, 30, -300}, 90);
  engine->Frame();
  const FlightModel& fm = *slot(kEnemy1).flightModel.Get();
  const glm::vec3 at = fm.GetPosition();
  const float turn = fm.GetCurrentTurn();
  engine->SetTimeScale(0);
  int choices = 0;
  float next = cruise(kEnemy1).nextStateUpdate;
  for (int k = 0; k < 60 * 10; ++k) {
    engine->Frame();
    if (cruise(kEnemy1).nextStateUpdate == next) continue;
    EXPECT_GT(Now(), next) << "chosen before its time";
    next = cruise(kEnemy1).nextStateUpdate;
    ++choices;
  }
  EXPECT_GE(choices, 4);  // ten seconds of choices that last at most 3
  EXPECT_EQ(fm.GetPosition(), at);
  EXPECT_EQ(fm.GetCurrentTurn(), turn);
}

// Each manoeuvre is one command a frame (never a quick turn), and none has
// any effect once the flight model's control is off.
TEST_F(AIPlaneCruiseTest, TheCommandsBankOrBoostThePlaneUntilItsControlIsOff) {
  for (bool control : {true, false}) {
    for (State s : {State::TurningLeft, State::TurningRight, State::Boost}) {
      SCOPED_TRACE(std::string(AIPlaneCruise::StateName(s)) + (control ? "" : ", control off"));
      StartWith(false);
      Place(kEnemy1, {0, 30, -300}, 90);
      FlightModel& fm = *slot(kEnemy1).flightModel.Get();
      if (!control) fm.DisableFlightControl();
      cruise(kEnemy1).UpdateState(s);
      engine->RunFrames(30);
      ASSERT_EQ(cruise(kEnemy1).currentState, s);
      EXPECT_FALSE(fm.quickTurn);
      const float tilt = fm.GetCurrentTilt(), boost = fm.FlightControlBoostGetValue();
      if (!control) {
        EXPECT_EQ(tilt, 0);
        EXPECT_EQ(boost, 1);
      } else if (s == State::Boost) {
        EXPECT_GT(boost, 1.1f);
      } else {
        EXPECT_GT(s == State::TurningLeft ? -tilt : tilt, 10);
      }
    }
  }
}

// A boost manoeuvre leaves the flight model's boost latched: straight flight
// keeps the plane boosting, the next turn ends it.
TEST_F(AIPlaneCruiseTest, ABoostHoldsThroughStraightFlightUntilATurn) {
  StartWith(false);
  Place(kEnemy1, {0, 30, -300}, 90);
  FlightModel& fm = *slot(kEnemy1).flightModel.Get();
  cruise(kEnemy1).UpdateState(State::Boost);
  engine->RunFrames(10);
  cruise(kEnemy1).UpdateState(State::Forward);
  const float boosting = fm.FlightControlBoostGetValue();
  engine->RunFrames(20);
  EXPECT_TRUE(fm.FlightControlBoostGetState());
  EXPECT_GT(fm.FlightControlBoostGetValue(), boosting);
  cruise(kEnemy1).UpdateState(State::TurningLeft);
  engine->Frame();
  EXPECT_FALSE(fm.FlightControlBoostGetState());
}

TEST_F(AIPlaneCruiseTest, BadSteeringValuesFailAtLoadNamingThePlace) {
  struct Case {
    Json fields;
    const char* expected;
  };
  const Case cases[] = {
      {{{"cruiseTurnDuration", 0}}, "cruiseTurnDuration must be greater than 0 seconds, is 0"},
      {{{"cruiseForwardDuration", -1}}, "cruiseForwardDuration must be greater than 0 seconds, is -1"},
      {{{"seekTurnDuration", 0}}, "seekTurnDuration must be greater than 0 seconds"},
      {{{"seekForwardDuration", 0}}, "seekForwardDuration must be greater than 0 seconds"},
      {{{"cruiseStateDurationVariability", 1.2}},
       "cruiseStateDurationVariability must be 0 or more and less than the shorter cruise duration (1.2"},
      {{{"cruiseStateDurationVariability", -0.1}}, "cruiseStateDurationVariability must be 0 or more"},
      {{{"cruiseForwardDuration", 0.4}},
       "cruiseStateDurationVariability must be 0 or more and less than the shorter cruise duration (0.4"},
      {{{"seekMinDistance", -5}}, "seekMinDistance must be 0 or more, is -5"},
      {{{"cruiseStateDurationVariability", 0}, {"seekMinDistance", 0}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    ExpectSlotComponentLoad(1, "AIPlaneCruise", c.fields, c.expected);
  }
}

}  // namespace
}  // namespace game
