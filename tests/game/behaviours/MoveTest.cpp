#include "game/behaviours/Move.h"

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using MoveTest = BehaviourFixture;

TEST_F(MoveTest, DriftsAgainstItsSpeedInLocalOrWorldSpace) {
  struct Case {
    bool local;
    float timeScale;
    glm::vec3 expectedLocal;  // after one real second, under a parent at x 10 turned yaw 90
  };
  const Case cases[] = {
      {true, 1, {-1, 0, 2}},        // local: minus speed
      {false, 1, {-2, 0, -1}},      // world (-1,0,2) is local (-2,0,-1) under the parent's yaw 90
      {true, 0.5f, {-0.5f, 0, 1}},  // game time
      {true, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.local << " " << c.timeScale);
    SetUp();
    auto* parent = Spawn(std::string(R"({ "position": [10, 0, 0], "rotation": [0, 90, 0], "children": [
        { "name": "Mover", "components": [ { "type": "Move", "speed": [1, 0, -2], "localPosition": )") +
                         (c.local ? "true" : "false") + " } ] } ] }");
    engine->SetTimeScale(c.timeScale);
    Seconds(1);
    ExpectVec(parent->FindChild("Mover")->transform().localPosition(), c.expectedLocal, 1e-3f);
  }
}

}  // namespace
