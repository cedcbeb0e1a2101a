// The world as the game draws it: the world demo in offscreen GL at the game's
// camera, the plane held over a village, a lake, in the rain and beside a
// structure it brings down. Set WINGOVER_SAVE_PICTURES to a folder to keep the
// pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/EngineSetup.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "game/RegisterGame.h"
#include "game/flight/PlayerPlane.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/world/AtmoChange.h"
#include "game/world/LightBeacon.h"
#include "game/world/ReactiveWorldObjPart.h"
#include "game/world/ReactiveWorldObjWrapper.h"
#include "game/world/SmokeStaticSpiral.h"
#include "game/world/WorldTile.h"
#include "game/world/WorldTileManager.h"
#include "tests/support/TestSupport.h"

namespace worldtest {
namespace {

class WorldPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    game::Game::InitNewGameValues();
    engine = testsupport::MakeEngine(3);
    app::EngineSetup setup;
    setup.offscreenGl = true;
    renderer = app::InstallEngineLayers(*engine, setup);
    game::RegisterComponents(engine->registry());
    if (!renderer || !renderer->hasGpu()) GTEST_SKIP() << "no offscreen OpenGL on this machine";
    game::BeginRun(*engine, "world_demo");
    engine->RunFrames(10);  // the tiles in view are shown
    world = engine->FindComponent<game::WorldTileManager>();
    ASSERT_NE(world, nullptr);
  }
  void TearDown() override {
    engine.reset();
    unsetenv("SDL_VIDEODRIVER");
    game::Game::InitNewGameValues();
  }

  engine::Entity* Plane() {
    const auto* gm = engine->FindComponent<game::GameManager>();
    return gm && gm->playerPlane ? gm->playerPlane->model.Get() : nullptr;
  }
  // The plane held at (x, flight level, z) while the camera settles on it.
  void HoldPlaneAt(float x, float z, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (engine::Entity* p = Plane()) p->transform().SetPosition({x, 25, z});
      engine->RunFrames(1);
    }
  }
  engine::RgbImage Picture(const char* name) {
    engine::RgbImage img;
    EXPECT_TRUE(renderer->ReadFrame(img));
    if (const char* dir = std::getenv("WINGOVER_SAVE_PICTURES")) {
      EXPECT_TRUE(engine::WritePng(std::string(dir) + "/" + name + ".png", img));
    }
    return img;
  }
  template <class T>
  T* Nearest(const glm::vec3& to) {
    T* best = nullptr;
    float d = std::numeric_limits<float>::infinity();
    for (const auto& e : engine->entities())
      if (T* c = e ? e->GetComponent<T>() : nullptr; c && e->activeInHierarchy())
        if (const float here = glm::distance(e->transform().position(), to); here < d) d = here, best = c;
    return best;
  }

  std::unique_ptr<engine::Engine> engine;
  engine::Renderer* renderer = nullptr;
  game::WorldTileManager* world = nullptr;
};

int Count(const engine::RgbImage& img, bool (*what)(glm::ivec3)) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += what(img.At(x, y));
  return n;
}
int Changed(const engine::RgbImage& a, const engine::RgbImage& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const glm::ivec3 d = glm::abs(a.At(x, y) - b.At(x, y));
      n += std::max({d.x, d.y, d.z}) > 24;
    }
  return n;
}
// Open water, bluer than the sky and the fog.
bool Water(glm::ivec3 c) { return c.b > c.r + 85 && c.b > c.g + 25; }

TEST_F(WorldPicture, AVillageWithSmokeAndItsWaterTowersLight) {
  const auto* here = world->TileAt({0, 0, 0});
  ASSERT_NE(here, nullptr);
  ASSERT_EQ(here->entity().name.rfind("Village", 0), 0u) << here->entity().name;
  HoldPlaneAt(0, 10, 150);
  // The water tower's light, caught while it is lit.
  game::LightBeacon* beacon = Nearest<game::LightBeacon>({0, 30, 0});
  ASSERT_NE(beacon, nullptr);
  for (int i = 0; i < 60 && !beacon->currentState; ++i) HoldPlaneAt(0, 10, 1);
  ASSERT_TRUE(beacon->currentState);
  const engine::RgbImage village = Picture("village");
  // The light and the chimneys' smoke are what the picture loses without them.
  auto changedSince = [&] {
    engine->RunFrames(1);
    engine::RgbImage img;
    EXPECT_TRUE(renderer->ReadFrame(img));
    return Changed(village, img);
  };
  beacon->TurnOff();
  EXPECT_GT(changedSince(), 150);
  beacon->TurnOn();
  for (const auto& e : engine->entities())
    if (auto* s = e ? e->GetComponent<game::SmokeStaticSpiral>() : nullptr)
      if (engine::TrailRenderer* t = s->tr.Get()) t->SetEnabled(false);
  EXPECT_GT(changedSince(), 400);
}

TEST_F(WorldPicture, ALakeShowsItsWaterInItsBasin) {
  const auto* lake = world->TileAt({0, 0, -240});
  ASSERT_NE(lake, nullptr);
  ASSERT_EQ(lake->entity().name.rfind("Lake", 0), 0u) << lake->entity().name;
  HoldPlaneAt(0, -250, 150);
  EXPECT_TRUE(lake->tileModelVisible);
  const engine::RgbImage water = Picture("water");
  EXPECT_GT(Count(water, Water), water.width * water.height / 20);
}

TEST_F(WorldPicture, ARainyLevelBringsItsGreySkyAndRainAroundTheCamera) {
  HoldPlaneAt(0, -20, 60);
  engine::RgbImage a, b;
  ASSERT_TRUE(renderer->ReadFrame(a));
  HoldPlaneAt(0, -20, 1);
  ASSERT_TRUE(renderer->ReadFrame(b));
  const int dry = Changed(a, b);
  auto* atmo = engine->FindComponent<game::AtmoChange>();
  ASSERT_NE(atmo, nullptr);
  ASSERT_TRUE(atmo->levelAtmo[2].rain);
  game::Game::level = 3;
  atmo->FinishedDuel();
  HoldPlaneAt(0, -20, 150);  // the fade takes two seconds
  EXPECT_EQ(renderer->settings.fogColor, glm::vec4(glm::u8vec4(0x8E, 0x9C, 0xAA, 0xFF)) / 255.0f);
  a = Picture("rain");
  HoldPlaneAt(0, -20, 1);
  ASSERT_TRUE(renderer->ReadFrame(b));
  EXPECT_GT(Changed(a, b), dry + 2000);  // the falling streaks
}

TEST_F(WorldPicture, AStructureAPlaneFliesIntoComesDown) {
  game::ReactiveWorldObjWrapper* tower = Nearest<game::ReactiveWorldObjWrapper>({0, 0, 0});
  ASSERT_NE(tower, nullptr);
  const glm::vec3 at = tower->transform().position();
  HoldPlaneAt(at.x - 25, at.z - 30, 120);
  ASSERT_TRUE(tower->firstReaction);
  const engine::RgbImage standing = Picture("standing");
  auto top = [&] {
    float y = -1e9f;
    for (const auto& p : tower->reactiveWorldObjParts) y = std::max(y, p->transform().position().y);
    return y;
  };
  const float topWas = top();
  // Another plane flies into it at the flight level.
  engine::Entity* intruder = engine->CreateEntity("Intruder");
  intruder->SetActive(false);  // a trigger from its first step
  intruder->tag = "AIPlane";
  intruder->transform().SetPosition({at.x - 4, 25, at.z});
  intruder->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  intruder->AddComponent<engine::SphereCollider>()->isTrigger = true;
  intruder->SetActive(true);
  HoldPlaneAt(at.x - 25, at.z - 30, 3);
  EXPECT_FALSE(tower->firstReaction);
  engine->DestroyImmediate(intruder);
  HoldPlaneAt(at.x - 25, at.z - 30, 150);
  const engine::RgbImage fallen = Picture("collapse");
  EXPECT_EQ(game::Game::collapsedStructures, 1);
  for (const auto& p : tower->reactiveWorldObjParts) EXPECT_TRUE(p->independent);
  // Pushed sideways at the height it was hit, it topples rather than settling where it stood.
  EXPECT_LT(top(), topWas - 8) << topWas;
  EXPECT_GT(Changed(standing, fallen), 3000);
}

}  // namespace
}  // namespace worldtest
