// The world's content: the tile templates and the demo scene that lays them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/progress/GameManager.h"
#include "game/world/AtmoChange.h"
#include "game/world/ReactiveWorldObjPart.h"
#include "game/world/ReactiveWorldObjWrapper.h"
#include "game/world/WorldTile.h"
#include "game/world/WorldTileLocator.h"
#include "game/world/WorldTileManager.h"
#include "tests/game/world/WorldFixture.h"

namespace worldtest {
namespace {

constexpr const char* kTiles[] = {"tile_fields",   "tile_forest", "tile_village", "tile_lake",  "tile_coast", "tile_hills",
                                  "tile_airfield", "tile_masts",  "tile_farm",    "tile_river", "tile_quarry", "tile_town"};

std::vector<const engine::Entity*> Below(const engine::Entity& e) {
  std::vector<const engine::Entity*> out;
  for (const engine::Transform* c : e.transform().children()) {
    out.push_back(&c->entity());
    for (const engine::Entity* d : Below(c->entity())) out.push_back(d);
  }
  return out;
}

TEST_F(WorldTest, EveryTileHasItsGroundSitesAndStructures) {
  StartText(R"({ "layers": ["Locators", "Structure", "StructurePiece"], "entities": [] })");
  for (const char* name : kTiles) {
    SCOPED_TRACE(name);
    const engine::Entity& root = engine->assets().Get<engine::Template>(name)->root();
    const auto* tile = root.GetComponent<game::WorldTile>();
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->tileModel);
    int gems = 0, weapons = 0, structures = 0, grounds = 0, waters = 0;
    for (const engine::Entity* e : Below(*tile->tileModel)) {
      gems += e->name == "Gem Site";
      weapons += e->name == "Ground Weapon Site";
      if (e->name == "Gem Site") {
        EXPECT_EQ(e->transform().localPosition().y, 25.0f);  // the flight level
      }
      if (const auto* w = e->GetComponent<game::ReactiveWorldObjWrapper>()) {
        ++structures;
        EXPECT_GE(w->reactiveWorldObjParts.size(), 4u);
        EXPECT_LE(w->reactiveWorldObjParts.size(), 10u);
        for (const auto& p : w->reactiveWorldObjParts)
          EXPECT_TRUE(p->entity().GetComponent<engine::Rigidbody>()->isKinematic());
      }
      grounds += e->CompareTag("Ground") && e->GetComponent<engine::Collider>() != nullptr;
      waters += e->CompareTag("Water");
    }
    EXPECT_GE(gems, 2);
    EXPECT_LE(gems, 4);
    EXPECT_GE(weapons, 1);
    EXPECT_GE(structures, 1);
    EXPECT_LE(structures, 3);
    EXPECT_EQ(grounds, 1);
    const std::string n = name;
    EXPECT_EQ(waters, n == "tile_lake" || n == "tile_coast" || n == "tile_river" ? 1 : 0);
  }
}

// The demo scene, its plane flying straight on (no input) over the tiles.
class WorldDemo : public WorldTest {
 protected:
  void SetUp() override {
    Start("world_demo");
    world = engine->FindComponent<game::WorldTileManager>();
    ASSERT_NE(world, nullptr);
  }
  nlohmann::json Trace() {
    nlohmann::json j;
    engine->BuildTraceLine(&j);
    return j;
  }
  game::WorldTileManager* world = nullptr;
};

TEST_F(WorldDemo, TheWorldNeverEndsUnderAPlaneFlyingOn) {
  // Placed in the scene, every structure and piece reaches its game manager.
  const auto* gm = engine->FindComponent<game::GameManager>();
  int pieces = 0;
  for (const auto& e : engine->entities()) {
    if (!e) continue;
    if (const auto* w = e->GetComponent<game::ReactiveWorldObjWrapper>()) {
      EXPECT_EQ(w->gameManager.Get(), gm);
    }
    if (const auto* p = e->GetComponent<game::ReactiveWorldObjPart>()) {
      EXPECT_EQ(p->gameManager.Get(), gm);
      ++pieces;
    }
  }
  EXPECT_GT(pieces, 100);
  Frames(1);
  EXPECT_EQ(world->tilesCount, 36);
  int collapsedEarly = -1;
  for (int f = 0; f < 60 * 45; ++f) {
    Frames(1);
    const nlohmann::json t = Trace();
    const glm::vec3 at(t["player"]["position"][0], t["player"]["position"][1], t["player"]["position"][2]);
    if (f == 120) collapsedEarly = t["world"]["collapsedStructures"];
    ASSERT_EQ(t["world"]["tiles"], 36) << f;
    ASSERT_FALSE(t["world"]["centreTile"].is_null()) << f;
    // The grid covers the view, ahead, behind and to either side, whenever a cycle fires.
    float loX = 1e9f, hiX = -1e9f, loZ = 1e9f, hiZ = -1e9f;
    for (int i = 0; i < world->tilesCount; ++i) {
      const glm::vec3 p = world->tiles[static_cast<size_t>(i)]->transform().position();
      loX = std::min(loX, p.x - 60), hiX = std::max(hiX, p.x + 60), loZ = std::min(loZ, p.z - 60), hiZ = std::max(hiZ, p.z + 60);
    }
    ASSERT_GE(std::min({at.x - loX, hiX - at.x, at.z - loZ, hiZ - at.z}), 200.0f) << f;
  }
  EXPECT_EQ(collapsedEarly, 0);  // nothing falls at scene start
  // Straight on along one axis from the frame's centre: a cycle as the player's
  // locator (r 1) meets the border 90 out, then one for every tile flown, no
  // more (the trailing border never meets the player after a shift).
  const nlohmann::json t = Trace();
  const glm::vec3 end(t["player"]["position"][0], t["player"]["position"][1], t["player"]["position"][2]);
  const float distance = std::max(std::abs(end.x), std::abs(end.z));
  EXPECT_GE(distance, 500.0f);
  const float cycles = (distance - 88.0f) / 120.0f + 1.0f;
  const int shifts = t["world"]["shifts"];
  EXPECT_GE(shifts, static_cast<int>(std::floor(cycles - 0.02f))) << distance;
  EXPECT_LE(shifts, static_cast<int>(std::floor(cycles + 0.02f))) << distance;
}

TEST_F(WorldDemo, TheWorldsBendEasesInFromAStrongOneAsTheGameBegins) {
  Frames(1);
  EXPECT_GT(Trace()["world"]["curvature"].get<float>(), 0.04f);
  Seconds(4);  // to within a millionth, a time constant of a third of a second
  EXPECT_FLOAT_EQ(Trace()["world"]["curvature"].get<float>(), 0.001f);
}

TEST_F(WorldDemo, SixLevelsHaveTheirLookAndItRainsOnTwo) {
  const auto* atmo = engine->FindComponent<game::AtmoChange>();
  ASSERT_NE(atmo, nullptr);
  ASSERT_EQ(atmo->levelAtmo.size(), 6u);
  int rain = 0;
  std::set<std::string> looks;
  for (const auto& l : atmo->levelAtmo) {
    rain += l.rain;
    looks.insert(std::to_string(l.levelAtmoColor.r) + std::to_string(l.levelAtmoColor.g));
  }
  EXPECT_EQ(rain, 2);
  EXPECT_EQ(looks.size(), 6u);
  EXPECT_TRUE(atmo->rainSystem);
  EXPECT_FALSE(atmo->rainSystem->activeSelf());
  EXPECT_FALSE(Trace()["world"]["raining"]);
}

}  // namespace
}  // namespace worldtest
