/*
 * Checks the particle emitter by running frames on a null-renderer engine and counting live
 * particles. The fixture gives each test a new engine and an emitter that is already playing, with
 * round numbers for rate, lifetime and capacity. The last test builds its own engines, to compare
 * runs with different seeds.
 */
#include "engine/render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestSupport.h"

namespace {

using rendertest::RenderEngine;

struct EmitterFixture : testing::Test {
  RenderEngine r = RenderEngine::Null();
  // Members are initialised in order, so r must stay declared above e, which is created from its
  // engine.
  engine::Entity* e = r.engine->CreateEntity("Emitter");
  engine::ParticleEmitter* p = nullptr;
  void SetUp() override {
    p = e->AddComponent<engine::ParticleEmitter>();  // plays on awake with the defaults
    p->emissionRate = 60;
    p->startLifetime = 1;
    p->maxParticles = 100;
  }
};

TEST_F(EmitterFixture, EmitsAtItsRateAndParticlesOutliveStop) {
  ASSERT_TRUE(p->isPlaying());
  r.engine->RunFrames(30);  // half a second at 60 per second
  EXPECT_NEAR(p->particleCount(), 30, 1);
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  const int emitted = p->particleCount();
  e->transform().SetPosition({100, 0, 0});  // world space: particles stay where they are
  // The oldest particles are now about 40 frames old, still short of their 60-frame lifetime, so
  // none may vanish.
  r.engine->RunFrames(10);
  EXPECT_EQ(p->particleCount(), emitted);
  EXPECT_LT(p->GetParticle(0).position.x, 50);
  EXPECT_TRUE(p->IsAlive());
  // With the 10 frames before, 71 have passed since Stop, so even the youngest particle has
  // outlived its second.
  r.engine->RunFrames(61);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->IsAlive());
}

TEST_F(EmitterFixture, BurstsClearAndCapacityHold) {
  p->Stop();
  p->Clear();
  p->emissionRate = 0;
  p->burstCount = 250;  // more than fit
  p->Play();
  // No frame has run since Play, so the burst comes out within the call itself, cut from 250 to
  // the capacity of 100.
  EXPECT_EQ(p->particleCount(), 100);
  p->Clear();
  EXPECT_EQ(p->particleCount(), 0);
  p->Emit(7);
  EXPECT_EQ(p->particleCount(), 7);
}

TEST_F(EmitterFixture, OneShotEmitterStopsAfterItsDurationAndFallsWithGravity) {
  p->looping = false;
  p->duration = 0.25f;
  p->startSpeed = 0;
  p->gravity = {0, -10, 0};
  p->Play();
  r.engine->RunFrames(30);
  EXPECT_FALSE(p->isPlaying());
  // A quarter of a second at 60 per second gives 15, and after half a second none has reached its
  // lifetime of 1.
  EXPECT_NEAR(p->particleCount(), 15, 1);
  // Half a second at gravity 10 is a fall of about 1.25, well past this limit.
  EXPECT_LT(p->GetParticle(0).position.y, -0.5f);
}

TEST(ParticleEmitterTest, SameSeedSameParticlesWithoutTouchingTheGameRandom) {
  auto run = [](int seed, uint64_t& gameDraw) {
    RenderEngine r = RenderEngine::Null();
    auto* p = r.engine->CreateEntity("E")->AddComponent<engine::ParticleEmitter>();
    p->seed = seed;
    p->OnCreate();  // takes the seed
    // A wide cone spreads the directions, so that a different seed shows in the velocity.
    p->coneAngle = 60;
    r.engine->RunFrames(20);
    // Drawn after the emitter has run, so any use of the game's generator that depends on the seed
    // would show here.
    gameDraw = static_cast<uint64_t>(r.engine->random().Range(0, 1000000));
    return p->GetParticle(0).velocity;
  };
  uint64_t a = 0, b = 0, c = 0;
  glm::vec3 v1 = run(3, a), v2 = run(3, b), v3 = run(4, c);
  EXPECT_EQ(v1, v2);
  EXPECT_NE(v1, v3);
  EXPECT_EQ(a, c) << "effects do not shift the game's random numbers";
}

}  // namespace
