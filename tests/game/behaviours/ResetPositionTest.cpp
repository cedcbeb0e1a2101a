/*
 * Checks that ResetPosition returns a drifting entity to its starting place at a set interval,
 * whether it works in local or world space.
 */
#include "game/behaviours/ResetPosition.h"

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using ResetPositionTest = BehaviourFixture;

TEST_F(ResetPositionTest, SnapsBackToWhereItStoodBeforeItsFirstFrame) {
  for (bool local : {false, true}) {
    SCOPED_TRACE(local);
    SetUp();
    auto* parent = Spawn(std::string(R"({ "position": [0, 0, 50], "children": [ { "name": "Cloud", "position": [3, 0, 0],
        "components": [ { "type": "Move", "speed": [1, 0, 0] },
                        { "type": "ResetPosition", "resetFreqency": 1, "localPosition": )") +
                         (local ? "true" : "false") + " } ] } ] }");
    auto* cloud = parent->FindChild("Cloud");
    Seconds(0.9);
    EXPECT_NEAR(cloud->transform().localPosition().x, 3 - 0.9f, 1e-3f);
    // The total is 66 frames, or 1.1 s, which leaves about 0.1 s of new drift; the tolerance of
    // 0.04 allows two frames either way.
    Seconds(0.2);  // past 1 s: back at the start, then drifting again
    EXPECT_NEAR(cloud->transform().localPosition().x, 3 - 0.1f, 0.04f);
    // The parent stands at z 50, so confusing the two spaces would show here.
    ExpectVec(cloud->transform().position(), glm::vec3(3 - 0.1f, 0, 50), 0.04f);
  }
}

}  // namespace
