/*
 * Runs a chimney's smoke spiral without a window and checks its climb, its standing column, its
 * fade and its move with the tile it stands on. StartSmoke loads a small scene, finds the spiral
 * and runs one frame, after which the smoke's carrier must exist. The tests then let time pass and
 * read the spiral's radius, its carrier and its trail. The last test needs no running scene, just
 * the load error.
 */
#include "game/world/SmokeStaticSpiral.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/TrailRenderer.h"
#include "tests/game/world/WorldFixture.h"

namespace worldtest {
namespace {

class Smoke : public WorldTest {
 protected:
  // A chimney at (5, 2, 5) on a tile at the origin; `fields` set on the spiral.
  void StartSmoke(const std::string& fields = "") {
    // `fields` is spliced in right after the endWidth value, so text passed here must start with
    // its own comma.
    StartText(R"({ "entities": [ { "name": "Tile", "children": [ { "name": "Chimney", "position": [5, 2, 5],
        "components": [ { "type": "SmokeStaticSpiral", "smokeTrailPrefab": "template:world_test_smoke",
                          "startWidth": 1.5, "endWidth": 0.2 )" +
              fields + " } ] } ] } ] }");
    smoke = Get<game::SmokeStaticSpiral>("Chimney");
    Frames(1);
    ASSERT_TRUE(smoke->smokeCarrier);
  }
  game::SmokeStaticSpiral* smoke = nullptr;
};

TEST_F(Smoke, TheColumnRisesThreeUnitsInThreeSecondsWideningAndThenStands) {
  StartSmoke();
  engine::TrailRenderer* trail = smoke->tr.Get();
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->startWidth, 1.5f);
  EXPECT_EQ(trail->endWidth, 0.2f);
  EXPECT_TRUE(std::isinf(trail->time));
  EXPECT_FALSE(trail->autodestruct);
  ExpectVec(smoke->transform().forward(), {0, 1, 0});
  // 2.9 s and then 0.2 s more bracket the end of the climb at three seconds.
  Seconds(2.9);
  EXPECT_TRUE(smoke->rendering);
  Seconds(0.2);
  EXPECT_FALSE(smoke->rendering);
  EXPECT_NEAR(smoke->radius, 0.3f, 0.01f);
  const glm::vec3 top = smoke->smokeCarrier->transform().position();
  EXPECT_NEAR(top.y, 2 + 3.0f, 0.03f);
  EXPECT_NEAR(glm::length(glm::vec2(top.x - 5, top.z - 5)), 0.3f, 0.01f);
  // It stands: the carrier stays, the trail keeps its points.
  const int points = trail->pointCount();
  Seconds(10);
  EXPECT_EQ(trail->pointCount(), points);
  ExpectVec(smoke->smokeCarrier->transform().position(), top);
}

TEST_F(Smoke, WithoutRiseTheSpiralWidensForEverAndItsTrailStaysBounded) {
  StartSmoke(R"(, "riseUpSpeed": 0)");
  Seconds(30);
  EXPECT_TRUE(smoke->rendering);
  // The same 0.1 a second that gives 0.3 after the three-second climb gives 3.0 after thirty.
  EXPECT_NEAR(smoke->radius, 3.0f, 0.05f);
  EXPECT_LE(smoke->tr->pointCount(), 64);
  EXPECT_GT(smoke->tr->pointCount(), 32);
}

TEST_F(Smoke, AFiniteLifetimeFadesTheTrailAndTakesTheCarrierWithIt) {
  StartSmoke(R"(, "lifetime": 1)");
  EXPECT_TRUE(smoke->tr->autodestruct);
  Seconds(3.1);  // the climb ends
  EXPECT_FALSE(smoke->rendering);
  EXPECT_TRUE(smoke->smokeCarrier);
  // Now 5.3 s in, well past the climb's three seconds plus the lifetime of one.
  Seconds(2.2);
  EXPECT_FALSE(smoke->smokeCarrier);
}

TEST_F(Smoke, TheStandingColumnGoesWithItsTileWhenTheWorldCarriesItAcrossAndTurnsIt) {
  StartSmoke();
  Seconds(3.5);
  engine::TrailRenderer* trail = smoke->tr.Get();
  ASSERT_GT(trail->pointCount(), 10);
  // Points are stored relative to the chimney before the tile moves and mapped back through its
  // new matrix afterwards, so points left behind in world space would fail.
  const glm::mat4 before = smoke->transform().worldToLocalMatrix();
  std::vector<glm::vec3> local;
  for (int i = 0; i < trail->pointCount(); ++i) local.push_back(glm::vec3(before * glm::vec4(trail->GetPoint(i).position, 1)));
  engine::Entity* tile = Named("Tile");
  tile->transform().Translate({720, 0, 0});
  tile->transform().SetRotation(engine::Transform::QuatFromEuler({0, 90, 0}));
  Frames(1);
  ASSERT_EQ(trail->pointCount(), static_cast<int>(local.size()));
  const glm::mat4 after = smoke->transform().localToWorldMatrix();
  for (int i = 0; i < trail->pointCount(); ++i)
    ExpectVec(trail->GetPoint(i).position, glm::vec3(after * glm::vec4(local[static_cast<size_t>(i)], 1)));
}

TEST_F(WorldTest, ASpiralMustHaveAHeightToRiseTo) {
  EXPECT_NE(LoadError(R"({ "entities": [{ "components": [{ "type": "SmokeStaticSpiral", "maxHeight": 0 }] }] })")
                .find("SmokeStaticSpiral: maxHeight must be > 0"),
            std::string::npos);
}

}  // namespace
}  // namespace worldtest
