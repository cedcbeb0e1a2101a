#include "game/behaviours/MoveAndMoveBack.h"

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using MoveAndMoveBackTest = BehaviourFixture;

TEST_F(MoveAndMoveBackTest, TwoSecondsOutOneSecondPauseTwoBackOnePause) {
  auto* e = Spawn(R"({ "components": [ { "type": "MoveAndMoveBack", "speed": [1, 0, 0], "movingTime": 2,
                      "waitBeforeTurn": 1 } ] })");
  struct Sample {
    double at;  // seconds since creation
    float x;
  };
  const Sample samples[] = {
      {1.0, -1}, {2.0, -2}, {2.5, -2}, {3.0, -2}, {4.0, -1}, {5.0, 0}, {5.5, 0}, {6.0, 0}, {7.0, -1},
  };
  // Each turn may come a frame or two late; over three turns that adds up.
  double now = 0;
  for (const Sample& s : samples) {
    Seconds(s.at - now);
    now = s.at;
    EXPECT_NEAR(e->transform().position().x, s.x, 0.1f) << "at " << s.at;
  }
}

TEST_F(MoveAndMoveBackTest, LegsRunOnGameTimeAndPausesOnRealTime) {
  auto* e = Spawn(R"({ "components": [ { "type": "MoveAndMoveBack", "speed": [0, 0, 2], "movingTime": 1,
                      "waitBeforeTurn": 1, "localPosition": true } ] })");
  engine->SetTimeScale(0.5f);
  Seconds(2);  // one second of game time: the outward leg, 2 units
  EXPECT_NEAR(e->transform().localPosition().z, -2, 0.05f);
  Seconds(1);  // the pause is one real second, not one of game time
  Seconds(0.5);  // a quarter second of game time back
  EXPECT_NEAR(e->transform().localPosition().z, -1.5f, 0.05f);
}

}  // namespace
