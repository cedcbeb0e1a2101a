// The real game scene and its designer data: the plane catalogue, the level
// table and a first flight over the ground.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RegisterRender.h"
#include "game/RegisterGame.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlayerInput.h"
#include "game/progress/Game.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/PlaneDefinitions.h"
#include "app/EngineSetup.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPreferenceStore(&store);
    Game::selectedPlayerPlaneID.clear();
    engine = testsupport::MakeEngine();
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    RegisterComponents(engine->registry());
  }
  void TearDown() override {
    engine.reset();
    SetPreferenceStore(nullptr);
  }
  engine::PreferenceStore store;
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(GameSceneTest, CatalogueOffersDistinctPlanesWithRisingUnlocks) {
  engine->LoadSceneNow("game");
  PlaneDefinitions* d = engine->FindComponent<PlaneDefinitions>();
  ASSERT_NE(d, nullptr);
  ASSERT_GE(d->planes.size(), 6u);
  EXPECT_EQ(d->planes[0].model.name, "plane_01_kestrel");
  EXPECT_EQ(d->planes[0].purchasePrice, 0);
  EXPECT_EQ(d->planes[0].unlockPurchaseOnLevel, 1);
  std::set<std::tuple<float, float, float, float, float>> handling;
  std::set<std::string> meshes;
  for (size_t n = 0; n < d->planes.size(); ++n) {
    const Plane& p = d->planes[n];
    SCOPED_TRACE(p.model.name);
    if (n > 0) {
      EXPECT_GE(p.unlockPurchaseOnLevel, d->planes[n - 1].unlockPurchaseOnLevel);
    }
    EXPECT_LE(p.purchasePrice, PlayerAssets::maxCredits);
    EXPECT_FALSE(p.readableName.empty());
    engine::Entity* copy = engine->Instantiate(*p.model.get());
    FlightModel* fm = copy->GetComponent<FlightModel>();
    ASSERT_NE(fm, nullptr);
    handling.insert({fm->forwardSpeed, fm->turnSpeed, fm->tiltSpeed, fm->tiltReturnSpeed, fm->tiltMax});
    meshes.insert(engine->assets().FindFile("meshes/" + p.model.name + ".json"));
    engine->DestroyImmediate(copy);
  }
  EXPECT_EQ(d->planes.back().unlockPurchaseOnLevel, 6);
  EXPECT_EQ(handling.size(), d->planes.size());
  EXPECT_EQ(meshes.count(""), 0u);
  EXPECT_EQ(meshes.size(), d->planes.size());

  LevelDefinitions* levels = engine->FindComponent<LevelDefinitions>();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->levels.size(), 6u);
}

TEST_F(GameSceneTest, TheSelectedPlaneFliesOverTheGroundAndTheCameraFollows) {
  Game::SetSelectedPlayerPlaneID("plane_04_hornet");
  Game::selectedPlayerPlaneID.clear();
  engine->LoadSceneNow("game");
  engine->RunFrames(2);
  PlayerInput* input = engine->FindComponent<PlayerInput>();
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(input->flightModel);
  FlightModel& fm = *input->flightModel.Get();
  EXPECT_EQ(fm.entity().name, "plane_04_hornet");
  const glm::vec3 start = fm.GetPosition();
  const glm::vec3 travel = -fm.GetForwardVector();
  engine->RunFrames(120);
  EXPECT_GT(glm::dot(fm.GetPosition() - start, travel), 50);  // nose first, whichever of the four headings
  EXPECT_GT(fm.GetPosition().y, 10);
  engine::Entity* camera = engine->FindWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  const glm::vec3 offset = camera->transform().position() - fm.GetPosition();
  EXPECT_GT(offset.y, 20);
  EXPECT_LT(glm::length(offset), 100);
  EXPECT_LT(glm::dot(camera->transform().forward(), glm::vec3(0, -1, 0)), 0.99f);  // not straight down
  EXPECT_GT(glm::dot(camera->transform().forward(), glm::vec3(0, -1, 0)), 0.3f);   // but looking down at it
}

}  // namespace
}  // namespace game
