/*
 * Checks that Flip turns its entity by 180 degrees about one local axis at a fixed interval of
 * scaled time, so that a second flip undoes the first.
 */
#include "game/behaviours/Flip.h"

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using FlipTest = BehaviourFixture;

TEST_F(FlipTest, HalfTurnsAboutItsLocalAxisAtTheInterval) {
  struct Case {
    const char* axis;
    glm::vec3 flipped;  // local Euler after one flip
  };
  const Case cases[] = {{"X", {180, 0, 0}}, {"Y", {0, 180, 0}}, {"Z", {0, 0, 180}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    SetUp();
    auto* e = Spawn(std::string(R"({ "rotation": [0, 0, 0], "components": [ { "type": "Flip", "axis": ")") +
                    c.axis + R"(", "frequency": 0.5 } ] })");
    // This runs 27 frames, short of the 30 that make 0.5 s; the next step brings the total to 33
    // and the last to 63, just past the second flip.
    Seconds(0.45);
    ExpectRotation(e->transform().localRotation(), glm::quat(1, 0, 0, 0));
    Seconds(0.1);  // past 0.5 s: one flip
    ExpectRotation(e->transform().localRotation(), engine::Transform::QuatFromEuler(c.flipped));
    Seconds(0.5);  // twice per second: back where it began
    ExpectRotation(e->transform().localRotation(), glm::quat(1, 0, 0, 0));
  }
}

TEST_F(FlipTest, DefaultsToZAndFollowsSceneTime) {
  auto* e = Spawn(R"({ "components": [ { "type": "Flip" } ] })");
  EXPECT_EQ(e->GetComponent<game::Flip>()->axis, game::DataTypes::Axis::Z);
  engine->SetTimeScale(0);
  Seconds(2);
  ExpectRotation(e->transform().localRotation(), glm::quat(1, 0, 0, 0));  // paused: no flip
  engine->SetTimeScale(1);
  // The two frozen seconds do not count towards the interval, so the entity ends up half a turn
  // round.
  Seconds(1.1);
  ExpectRotation(e->transform().localRotation(), Euler(0, 0, 180));
}

}  // namespace
