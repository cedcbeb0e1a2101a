/*
 * Moves a balloon about a tiled world and checks that its locator, a separate entity following it,
 * carries it to the opposite side at the border. Each test adds the locator with AddLocator(),
 * moves the balloon with DriftTo() and reads its position, trail and active state. The variations
 * are a side barred from wrapping and a locator without a target.
 */
#include "game/world/ObjectCycle.h"

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/TrailRenderer.h"
#include "game/behaviours/EnableBy.h"
#include "game/behaviours/ResetTrail.h"
#include "game/camera/Follow.h"
#include "game/world/WorldTileManager.h"
#include "tests/game/world/WorldFixture.h"

namespace worldtest {
namespace {

// A balloon drifting over world_grid (3 x 3 tiles of 40, borders at +-32):
// the balloon with a trail and a condition (level 1 only), and its locator.
class Wrapping : public WorldTest {
 protected:
  // The balloon is inactive while it is put together, so the level condition and the trail are in
  // place before it first becomes active.
  void SetUp() override {
    Start("world_grid");
    world = engine->FindComponent<game::WorldTileManager>();
    balloon = engine->CreateEntity("Balloon");
    balloon->SetActive(false);
    balloon->AddComponent<game::ResetTrail>();
    auto* enable = balloon->AddComponent<game::EnableBy>();
    enable->condition = game::DataTypes::EnableByCondition::Level;
    enable->minValue = 1;
    enable->maxValue = 1;
    trail = engine->CreateEntity("Trail", balloon)->AddComponent<engine::TrailRenderer>();
    balloon->SetActive(true);
  }
  // Also built while inactive, so the world, the barred sides and the target are set before
  // activation. Without a target there is no Follow component at all.
  game::ObjectCycle* AddLocator(bool withTarget, game::DisabledDirections barred = {}) {
    engine::Entity* l = engine->CreateEntity("Balloon Locator");
    l->SetActive(false);
    l->layer = engine->layers().NameToLayer("Locators");
    if (withTarget) l->AddComponent<game::Follow>()->target = balloon;
    l->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    l->AddComponent<engine::SphereCollider>()->isTrigger = true;
    auto* c = l->AddComponent<game::ObjectCycle>();
    c->worldTileManager = world;
    c->disableOn = barred;
    l->SetActive(true);
    return c;
  }
  void DriftTo(glm::vec3 p) {
    balloon->transform().SetPosition(p);
    // A few frames let the locator catch up with the balloon and the border contact be handled.
    Frames(4);
  }
  // The trail has points again, so a clear shows.
  void LayTrail() {
    for (int i = 0; i < 4; ++i) {
      trail->transform().Translate({0, 1, 0});
      Frames(1);
    }
    ASSERT_GT(trail->pointCount(), 1);
  }

  game::WorldTileManager* world = nullptr;
  engine::Entity* balloon = nullptr;
  engine::TrailRenderer* trail = nullptr;
};

TEST_F(Wrapping, AnObjectLeavingTheFrameIsCarriedAcrossTheWholeGridAndItsTrailClearedAndConditionDrawn) {
  game::ObjectCycle* c = AddLocator(true);
  Frames(2);
  EXPECT_EQ(c->thisLocatorOwner.Get(), balloon);
  EXPECT_TRUE(balloon->activeSelf());
  LayTrail();
  game::Game::playerAlive = true;
  game::Game::level = 2;  // the condition no longer holds once drawn again
  // Just short of the border at 32. The shift is the whole grid, 3 x 40 = 120, so the balloon
  // lands at 31.9 - 120 = -88.1.
  DriftTo({1, 0, 31.9f});
  ExpectVec(balloon->transform().position(), {1, 0, 31.9f - 120});
  EXPECT_EQ(trail->pointCount(), 0);
  EXPECT_FALSE(balloon->activeSelf());
  const struct {
    glm::vec3 to, landed;
  } sides[] = {{{-31.9f, 0, 1}, {88.1f, 0, 1}}, {{31.9f, 0, 1}, {-88.1f, 0, 1}}, {{1, 0, -31.9f}, {1, 0, 88.1f}}};
  // The balloon has been inactive since the first crossing and still has to be carried: the
  // locator is not its child and goes on running.
  for (const auto& s : sides) {
    DriftTo(s.to);
    ExpectVec(balloon->transform().position(), s.landed);
  }
  // Left behind outside the frame, then met by a border that moves onto it.
  DriftTo({0, 0, 72});
  ExpectVec(balloon->transform().position(), {0, 0, 72});
  // Moves the top border one tile on, 32 + 40 = 72, right where the balloon waits; 72 - 120 = -48.
  world->CycleWorld(game::DataTypes::Direction::Top);
  Frames(4);
  ExpectVec(balloon->transform().position(), {0, 0, -48});
}

TEST_F(Wrapping, ABarredSideKeepsTheObjectButStillClearsItsTrailAndDrawsItsCondition) {
  game::DisabledDirections barred;
  barred.top = true;
  AddLocator(true, barred);
  Frames(2);
  LayTrail();
  game::Game::playerAlive = true;
  game::Game::level = 3;
  // Level 3 is outside the condition's range of 1 to 1, so drawing it again switches the balloon
  // off even though the balloon stays in place.
  DriftTo({0, 0, 31.9f});
  ExpectVec(balloon->transform().position(), {0, 0, 31.9f});
  EXPECT_EQ(trail->pointCount(), 0);
  EXPECT_FALSE(balloon->activeSelf());
}

TEST_F(Wrapping, ALocatorFollowingNothingMovesNothing) {
  game::ObjectCycle* c = AddLocator(false);
  Frames(2);
  // With nothing to follow, the locator is moved to the border by hand; neither it nor the balloon
  // may jump.
  c->transform().SetPosition({0, 0, 31.9f});
  Frames(4);
  EXPECT_FALSE(c->thisLocatorOwner);
  ExpectVec(balloon->transform().position(), {0, 0, 0});
  ExpectVec(c->transform().position(), {0, 0, 31.9f});
}

}  // namespace
}  // namespace worldtest
