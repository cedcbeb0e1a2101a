/*
 * Loads plane and level tables from inline JSON, then checks the lookups on a good plane table and
 * the error text for bad tables of both kinds. The fixture builds an engine with the test assets,
 * engine layers and game components in place before any scene is parsed, since the scene text
 * names templates and component types. One loader returns the component and the other returns the
 * load error as text. Small string builders supply the JSON around the value under test.
 */
#include "game/progress/PlaneDefinitions.h"

#include <gtest/gtest.h>

#include <string>

#include "app/EngineSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "game/RegisterGame.h"
#include "game/progress/LevelDefinitions.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

class DefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = testsupport::MakeEngine();
    engine->assets().AddDir(std::string(WINGOVER_TEST_DATA_DIR) + "/game");
    app::InstallEngineLayers(*engine, app::EngineSetup{});  // AI plane templates carry bodies and volumes
    RegisterComponents(engine->registry());
  }
  // The component text is dropped between two halves of a scene with a single entity. The built
  // roots go to the engine, and at(0) throws if there are none.
  template <class T>
  T* Load(const std::string& components) {
    std::string text = R"({ "entities": [ { "name": "Definitions", "components": [ )" + components + " ] } ] }";
    std::vector<engine::Entity*> roots = engine::SceneLoader::BuildSceneFromText(*engine, text, "test.json");
    for (engine::Entity* r : roots) engine->Adopt(r);
    return roots.at(0)->GetComponent<T>();
  }
  // An empty result means the text loaded. Only LoadError is caught here, so an exception of
  // another kind fails the test instead of passing as a message.
  std::string LoadError(const std::string& components) {
    try {
      Load<engine::Component>(components);
    } catch (const engine::LoadError& e) {
      return e.what();
    }
    return "";
  }
  std::unique_ptr<engine::Engine> engine;
};

std::string PlaneEntry(const std::string& model, int unlock = 1, int price = 0, bool pub = true) {
  return R"({ "readableName": "P", "model": ")" + model + R"(", "publicInPlaneSelectPanel": )" +
         (pub ? "true" : "false") + R"(, "unlockPurchaseOnLevel": )" + std::to_string(unlock) +
         R"(, "purchasePrice": )" + std::to_string(price) + " }";
}

std::string Catalogue(const std::string& entries) {
  return R"({ "type": "PlaneDefinitions", "planes": [ )" + entries + " ] }";
}

TEST_F(DefinitionsTest, LookupByIdentifier) {
  auto* d = Load<PlaneDefinitions>(
      Catalogue(PlaneEntry("template:flight_plane") + "," + PlaneEntry("template:flight_plane_b", 2, 50, false)));
  ASSERT_NE(d, nullptr);
  // An unknown id gives index 0, which is also the first plane's index, so the index alone cannot
  // tell a miss from a hit. The upper-case id misses too, as matching is case-sensitive.
  EXPECT_EQ(d->GetPlaneArrayIndexByID("flight_plane_b"), 1);
  EXPECT_EQ(d->GetPlaneArrayIndexByID("no_such_plane"), 0);
  EXPECT_EQ(d->GetPlaneArrayIndexByID("FLIGHT_PLANE_B"), 0);
  ASSERT_NE(d->GetPlaneModelByID("flight_plane_b"), nullptr);
  EXPECT_EQ(d->GetPlaneModelByID("flight_plane_b")->name(), "flight_plane_b");
  EXPECT_EQ(d->GetPlaneModelByID("no_such_plane"), nullptr);
  // The table holds two planes, but the second was built with pub false, so both counts stay at 1.
  EXPECT_EQ(d->GetNumberOfPublicPlaneModels(), 1);
  EXPECT_EQ(d->numPlaneModels, 1);
}

TEST_F(DefinitionsTest, MalformedTablesAreRejectedAtLoadWithTheReason) {
  // Five levels of enemies without a boss, before the sixth.
  const std::string bossless = R"({ "enemiesSimultaneously": 1, "enemyAIPlanePrefabs": ["template:damage_plane"] })";
  // Every entry brings its own trailing comma, so the text given to table becomes the sixth level,
  // levels/5 in the error paths. Passing two entries makes seven levels, and the last is then
  // levels/6.
  std::string six;
  for (int n = 0; n < 5; ++n) six += bossless + ",";
  auto table = [&](const std::string& last) { return R"({ "type": "LevelDefinitions", "levels": [ )" + six + last + " ] }"; };
  struct Case {
    std::string components, expected;
  };
  // Out-of-range numbers sit one step past the limit: 7 for 1..6, 1000 for 0..999, 4 for 0..3.
  // Paths ending in /1 show that the error names the bad entry and not just the first.
  const Case cases[] = {
      {Catalogue(PlaneEntry("template:flight_plane") + "," + PlaneEntry("template:flight_plane")), "repeats planes/0"},
      {Catalogue(R"({ "readableName": "none" })"), "planes/0/model must name a plane template"},
      {Catalogue(PlaneEntry("template:flight_plane", 7)), "unlockPurchaseOnLevel must be 1..6"},
      {Catalogue(PlaneEntry("template:flight_plane", 1, 1000)), "purchasePrice must be 0..999"},
      {Catalogue(PlaneEntry("template:pool_empty")),
       "planes/0/model: the plane template \"pool_empty\" needs a FlightModel on its root entity"},
      {Catalogue(PlaneEntry("template:flight_plane") + "," + PlaneEntry("template:flight_plane_bare")),
       "planes/1/model: the plane template \"flight_plane_bare\" needs a PlaneSpecifics on its root entity"},
      {R"({ "type": "LevelDefinitions", "levels": [ {}, {} ] })", "an entry for each of the 6 levels"},
      {table(R"({ "enemiesSimultaneously": 1, "enemyAIPlanePrefabs": ["template:damage_plane"],
                  "bossAIPlanePrefab": "template:damage_plane" })"),
       "levels/5 is the last level and must have no bossAIPlanePrefab"},
      {table(bossless + R"(, { "enemiesSimultaneously": 1, "enemyAIPlanePrefabs": ["template:damage_plane"],
                               "bossAIPlanePrefab": "template:damage_plane" })"),
       "levels/6 is the last level and must have no bossAIPlanePrefab"},
      {table(R"({ "enemiesSimultaneously": 4, "enemyAIPlanePrefabs": ["template:damage_plane"] })"),
       "levels/5/enemiesSimultaneously must be 0..3"},
      // Opening with a boss it does not have: no enemies, or none to draw from.
      {table(R"({ "enemiesSimultaneously": 0, "enemyAIPlanePrefabs": ["template:damage_plane"] })"),
       "levels/5 has no bossAIPlanePrefab, so it needs enemiesSimultaneously of at least 1 and at least one "
       "enemyAIPlanePrefabs entry"},
      {table(R"({ "enemiesSimultaneously": 2 })"), "levels/5 has no bossAIPlanePrefab"},
      // A model an AI slot could not fly, break or read.
      {table(R"({ "enemiesSimultaneously": 1, "enemyAIPlanePrefabs": ["template:damage_plane", "template:flight_plane"] })"),
       "levels/5/enemyAIPlanePrefabs/1 (template flight_plane) needs a PlaneBehavioralModel on its root"},
      {table(R"({ "enemiesSimultaneously": 1, "enemyAIPlanePrefabs": ["template:damage_plane"],
                  "aiPlanePrefabs": ["template:pool_empty"] })"),
       "levels/5/aiPlanePrefabs/0 (template pool_empty) needs a FlightModel on its root"},
      {table(R"({ "enemiesSimultaneously": 1, "enemyAIPlanePrefabs": [null] })"),
       "levels/5/enemyAIPlanePrefabs/0 must name a plane template"},
  };
  for (const Case& c : cases) {
    std::string message = LoadError(c.components);
    // A table that wrongly loads gives an empty message, in which find returns npos, so a missing
    // rejection fails here as well.
    EXPECT_NE(message.find(c.expected), std::string::npos) << "got: " << message;
  }
  // Six boss-free levels load, so the rejections above are not caused by the five shared entries.
  // The next check accepts 3, the top of the 0..3 range.
  EXPECT_EQ(LoadError(table(bossless)), "");
  EXPECT_EQ(LoadError(table(R"({ "enemiesSimultaneously": 3, "enemyAIPlanePrefabs": ["template:damage_plane"],
                                 "aiPlanePrefabs": ["template:damage_plane"] })")), "");
}

}  // namespace
}  // namespace game
