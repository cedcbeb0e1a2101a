#include "game/behaviours/Levitate.h"

#include <cmath>

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using LevitateTest = BehaviourFixture;

TEST_F(LevitateTest, BobsByTenthsOfTheDesignerValuesAndAddsToOtherMotion) {
  // speed 10 and amplitude 20 mean 1 radian per second and 2 units.
  auto* e = Spawn(R"({ "position": [0, 5, 0], "components": [ { "type": "Levitate", "speed": 10, "amplitude": 20 },
                                                            { "type": "Move", "speed": [0, -1, 0] } ] })");
  const double quarter = 1.5707963;
  Seconds(quarter);
  const float t = static_cast<float>(engine->time().time);
  // y = 5 - 2 sin(t) from the bobbing, + t from the drift
  EXPECT_NEAR(e->transform().position().y, 5 - 2 * std::sin(t) + t, 0.01f);
  auto* lev = e->GetComponent<game::Levitate>();
  EXPECT_NEAR(lev->speed, 1, 1e-6f);
  lev->SetLocalPositionToDefault();
  ExpectVec(e->transform().localPosition(), {0, 5, 0});
}

TEST_F(LevitateTest, PhaseWrapsAndStaysBounded) {
  auto* e = Spawn(R"({ "components": [ { "type": "Levitate", "speed": 100, "amplitude": 10 } ] })");
  Seconds(20);
  auto* lev = e->GetComponent<game::Levitate>();
  EXPECT_GE(lev->rad, 0);
  EXPECT_LE(lev->rad, 6.2832f);
  EXPECT_NEAR(e->transform().position().y, -lev->oldY, 1e-3f);  // never drifts: only the change is added
}

}  // namespace
