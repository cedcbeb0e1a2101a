/*
 * Tries seeds until all four quarter turns have come up, and checks the position and yaw each one
 * gives a spawned camera.
 */
#include "game/camera/CameraPlacement.h"

#include <set>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;
using CameraPlacementTest = CameraFixture;

TEST_F(CameraPlacementTest, TurnsTheDesignedPoseAboutTheVerticalAxisByARandomQuarter) {
  // k -> position of (-10, 5, -20) and added yaw.
  const glm::vec3 expected[4] = {{-10, 5, -20}, {-20, 5, 10}, {10, 5, 20}, {20, 5, -10}};
  std::set<int> seen;
  for (uint64_t seed = 1; seen.size() < 4 && seed < 100; ++seed) {
    SetUp();
    engine->random().Seed(seed);
    // The copy draws the same k that the spawn will draw, as long as the component's draw is the
    // generator's first.
    engine::Random copy = engine->random();
    const int k = copy.Range(0, 4);
    SCOPED_TRACE(k);
    seen.insert(k);
    engine::Entity* e = Spawn(R"({ "position": [-10, 5, -20], "rotation": [15, 30, 5],
        "components": [ { "type": "CameraPlacement" } ] })");
    ExpectVec(e->transform().position(), expected[k]);
    // For k = 1, x and z go from (-10, -20) to (-20, 10) and the yaw from 30 to 120.
    ExpectRotation(e->transform().rotation(), engine::Transform::QuatFromEuler({15, 30 + 90.0f * k, 5}));
  }
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
