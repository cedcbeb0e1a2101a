/*
 * Spawns a turned child for each axis, runs one frame and checks that one Euler component of its
 * world rotation has become zero while the other two are kept.
 */
#include "game/behaviours/ZeroRotation.h"

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using ZeroRotationTest = BehaviourFixture;

TEST_F(ZeroRotationTest, RemovesTheNamedEulerComponentOfTheWorldRotation) {
  struct Case {
    const char* axis;
    glm::vec3 expected;
  };
  // The parent's yaw of 5 and the child's 15 add up to a world yaw of 20. Zeroing the local Y
  // would leave a world yaw of 5 and fail the Y case.
  const Case cases[] = {{"X", {0, 20, 30}}, {"Y", {10, 0, 30}}, {"Z", {10, 20, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    SetUp();
    // Under a turned parent, so world and local differ.
    auto* parent = Spawn(std::string(R"({ "rotation": [0, 5, 0], "children": [ { "name": "Turret", "rotation": [10, 15, 30],
        "components": [ { "type": "ZeroRotation", "zeroAxis": ")") +
                         c.axis + R"(" } ] } ] })");
    engine->Frame();
    ExpectRotation(parent->FindChild("Turret")->transform().rotation(), engine::Transform::QuatFromEuler(c.expected));
  }
}

}  // namespace
