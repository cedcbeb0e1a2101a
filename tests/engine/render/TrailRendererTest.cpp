/*
 * Checks how a trail gains, ages and drops its points by flying one entity through an engine made
 * with RenderEngine::Null(). Each frame moves the entity one unit, ten times the minimum vertex
 * distance, so a point's z tells which frame laid it. Time passes only through engine frames, run
 * by Fly and RunFrames.
 */
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestSupport.h"

namespace {

using rendertest::RenderEngine;

struct TrailFixture : testing::Test {
  RenderEngine r = RenderEngine::Null();
  engine::Entity* e = r.engine->CreateEntity("Trail");
  engine::TrailRenderer* trail = nullptr;
  void SetUp() override {
    trail = e->AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
  }
  // Moves 1 unit along +z each frame (60 frames a second).
  void Fly(int frames) {
    for (int i = 0; i < frames; ++i) {
      e->transform().Translate({0, 0, 1});
      r.engine->Frame();
    }
  }
};

TEST_F(TrailFixture, PointsFadeAfterTheirTimeAndClearEmpties) {
  Fly(60);
  // Half a second of points at 60 frames a second.
  EXPECT_NEAR(trail->pointCount(), 30, 1);
  EXPECT_LT(trail->GetPoint(0).position.z, trail->GetPoint(trail->pointCount() - 1).position.z) << "oldest first";
  EXPECT_GT(trail->GetPoint(0).position.z, 60 - 32);
  trail->Clear();
  EXPECT_EQ(trail->pointCount(), 0);
  trail->emitting = false;
  Fly(5);
  EXPECT_EQ(trail->pointCount(), 0);
}

TEST_F(TrailFixture, FullRingDropsTheOldestWithoutGrowing) {
  // Ten seconds is 600 frames, so the ring fills before its oldest point can fade; this holds only
  // while maxPoints stays below about that number.
  trail->time = 10;
  Fly(trail->maxPoints + 20);
  EXPECT_EQ(trail->pointCount(), trail->maxPoints);
  EXPECT_FLOAT_EQ(trail->GetPoint(trail->pointCount() - 1).position.z, static_cast<float>(trail->maxPoints + 20));
}

TEST_F(TrailFixture, AutodestructEndsTheEntityOnceLeftStillAndFaded) {
  engine::Entity* plane = r.engine->CreateEntity("Plane");
  e->transform().SetParent(&plane->transform());
  trail->autodestruct = true;
  Fly(20);
  // Detached and left behind: it stays while its points fade, then goes.
  e->transform().SetParent(nullptr);
  engine::Handle<engine::Entity> handle(e);
  // The last point lives about 30 frames: 20 leave some still fading, and the 30 after them
  // outlast the rest.
  r.engine->RunFrames(20);
  EXPECT_TRUE(handle) << "still fading";
  r.engine->RunFrames(30);
  EXPECT_FALSE(handle);
  EXPECT_NE(r.engine->Find("Plane"), nullptr);
}

}  // namespace
