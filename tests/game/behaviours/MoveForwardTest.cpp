#include "game/behaviours/MoveForward.h"

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using MoveForwardTest = BehaviourFixture;

TEST_F(MoveForwardTest, FliesAgainstTheForwardAxisOnTheSmoothedDelta) {
  struct Case {
    float yaw;
    float timeScale;
    glm::vec3 expected;  // after one real second at speed 10
  };
  const Case cases[] = {
      {0, 1, {0, 0, -10}},   // forward +z: moves to -z (nose first)
      {90, 1, {-10, 0, 0}},  // forward +x
      {0, 0, {0, 0, 0}},     // paused: the smoothed delta is 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    SetUp();
    auto* e = Spawn(R"({ "components": [ { "type": "MoveForward", "speed": 10 } ] })");
    e->transform().SetEulerAngles({0, c.yaw, 0});
    engine->SetTimeScale(c.timeScale);
    Seconds(1);
    ExpectVec(e->transform().position(), c.expected, 1e-2f);
  }
}

}  // namespace
