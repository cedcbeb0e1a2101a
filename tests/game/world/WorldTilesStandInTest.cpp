#include "game/world/WorldTilesStandIn.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "tests/support/AIFixture.h"

namespace game {
namespace {

using Json = nlohmann::json;

class WorldTilesStandInTest : public testsupport::AISideTest {
 protected:
  WorldTilesStandIn& world() const { return *gm->worldTileManager.Get(); }
};

// Birth places are the centres of the 9 x 9 cells around the player's cell,
// every one of them, at the flight level; the border volumes sit on the
// grid's edge and move with the player's cell.
TEST_F(WorldTilesStandInTest, BirthPlacesAreCellCentresAroundThePlayersCellAndTheBorderMovesWithIt) {
  Start();
  for (const glm::vec3& player : {glm::vec3(0, 30, 0), glm::vec3(80, 12, -230)}) {
    SCOPED_TRACE(player.x);
    plane()->transform().SetPosition(player);
    engine->Frame();
    const glm::vec3 centre(player.x > 0 ? 150 : 0, 30, player.x > 0 ? -300 : 0);
    EXPECT_EQ(world().GridCentre(), centre);
    std::set<std::pair<int, int>> cells;
    for (int k = 0; k < 3000; ++k) {
      const glm::vec3 p = world().GetRandomAIPlaneBirthPlace();
      ASSERT_EQ(p.y, 30);  // the birthplace's height, wherever the plane is
      const glm::vec3 d = (p - centre) / 150.0f;
      ASSERT_EQ(d.x, std::round(d.x));
      ASSERT_EQ(d.z, std::round(d.z));
      ASSERT_LE(std::abs(d.x), 4);
      ASSERT_LE(std::abs(d.z), 4);
      cells.insert({static_cast<int>(d.x), static_cast<int>(d.z)});
    }
    EXPECT_EQ(cells.size(), 81u);
    const glm::vec3 edges[] = {{0, 0, 675}, {0, 0, -675}, {-675, 0, 0}, {675, 0, 0}};
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(world().borders[k]->transform().position(), centre + edges[k]) << k;
      EXPECT_EQ(world().borders[k]->tag, "WorldBorder");
    }
  }
}

TEST_F(WorldTilesStandInTest, ItsBordersAreCheckedAtLoad) {
  const std::string at = "ai_case.json: /entities/9/components/0: WorldTilesStandIn: ";
  EXPECT_NE(LoadErrorOf([](Json& s) { Entry(s, "world")["components"][0]["borders"].erase(3); })
                .find(at + "borders must list 4 entities (top, bottom, left, right), lists 3"),
            std::string::npos);
  EXPECT_NE(LoadErrorOf([](Json& s) { Entry(s, "world")["children"][2]["tag"] = "Untagged"; })
                .find(at + "borders/2 must be tagged \"WorldBorder\", is \"Untagged\""),
            std::string::npos);
}

}  // namespace
}  // namespace game
