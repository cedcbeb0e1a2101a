// The one-shot effects through their single entry point, in the small effects
// scene: what each request puts into play, for how long, and what bad data
// the loader refuses.
#include "game/pool/GameIndependents.h"
#include "game/RegisterGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/EngineSetup.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "game/pool/CrashParticle.h"
#include "game/pool/Debris.h"
#include "game/pool/ExplosionParticle.h"
#include "game/pool/WaterRipple.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "tests/support/EffectsFixture.h"
#include "tests/support/GlmExpect.h"

namespace game {
namespace {

using GameIndependentsTest = testsupport::EffectsTest;

// Counts the filled slots left by the latest explosion. That is not the number of pieces in play:
// InPlay() on the pool also counts those that others hold.
int Pieces(const GameIndependents& fx) {
  int n = 0;
  for (const auto& d : fx.explosionDebris) n += d ? 1 : 0;
  return n;
}

TEST_F(GameIndependentsTest, ADebrisExplosionWithFourOfTenFreeFlingsFourAndLeavesTheOtherSlotsEmpty) {
  ASSERT_EQ(fx->explosionDebris.size(), 10u);  // sized to the pool on the first frame
  // These six take pool places 0 to 5 and are never given back, which leaves 6 to 9 for the
  // explosion.
  for (int n = 0; n < 6; ++n) ASSERT_NE(pool->PullOutDebris(), nullptr);  // in someone else's hands
  const glm::vec3 at(5, 30, -40);
  fx->DebrisExplosion(at, 10);
  EXPECT_EQ(Pieces(*fx), 4);
  for (size_t k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    Debris* d = fx->explosionDebris[k].Get();
    // Slots beyond the pieces the pool could give must be null, since Pieces() and the loops over
    // the array go by that.
    if (k >= 4) {
      EXPECT_EQ(d, nullptr);
      continue;
    }
    ASSERT_NE(d, nullptr);
    // Slot 0 holds pool piece 6, slot 3 holds piece 9: the pool hands out its free pieces in
    // order.
    EXPECT_EQ(d->indexInPoolArray, static_cast<int>(k) + 6);
    testsupport::ExpectVec(d->transform().position(), at, 1e-4f);
    EXPECT_FALSE(d->rb->isKinematic());
  }
  EXPECT_EQ(InPlay(pool->pooledDebris), 10);

  // The next explosion finds the pool dry: its array holds no piece at all.
  fx->DebrisExplosion(at, 10);
  // The four handles of the explosion before must be cleared even though nothing new replaces
  // them; otherwise the array would still point at pieces of an older burst.
  EXPECT_EQ(Pieces(*fx), 0);
}

TEST_F(GameIndependentsTest, ADebrisExplosionNeverRunsPastItsArray) {
  // More pieces asked for than the pool has: as many as it has fly.
  fx->DebrisExplosion(glm::vec3(0, 30, 0), 25);
  // The request for 25 is cut to the array's 10 slots, which is also all that the pool holds.
  EXPECT_EQ(Pieces(*fx), 10);
  EXPECT_EQ(InPlay(pool->pooledDebris), 10);

  // Asked for before the first frame sized the array: nothing flies.
  Load();
  // Load() brings the scene up again without running a frame, so the array still has no slots and
  // the request has nowhere to put a piece. It must then take none from the pool either.
  ASSERT_TRUE(fx->explosionDebris.empty());
  fx->DebrisExplosion(glm::vec3(0, 30, 0), 10);
  EXPECT_EQ(InPlay(pool->pooledDebris), 0);
  engine->Frame();
  // The same request works once a single frame has run.
  fx->DebrisExplosion(glm::vec3(0, 30, 0), 10);
  EXPECT_EQ(InPlay(pool->pooledDebris), 10);
}

TEST_F(GameIndependentsTest, ARippleLiesFlatOnTheWaterWhateverHeightItWasAskedAt) {
  // One height lies above the water at -11 and one below it; x and z must come through unchanged
  // in both.
  const glm::vec3 asked[] = {{100, 3, 200}, {-7, -40, 0.5f}};
  for (const glm::vec3& at : asked) {
    SCOPED_TRACE(at.y);
    fx->WaterRippleEffect(at);
    ASSERT_TRUE(fx->invokedWaterRipple);
    const engine::Transform& t = fx->invokedWaterRipple->transform();
    testsupport::ExpectVec(t.position(), glm::vec3(at.x, -11, at.z), 1e-4f);
    testsupport::ExpectVec(t.forward(), glm::vec3(0, 1, 0), 1e-5f);
  }
}

TEST_F(GameIndependentsTest, TheBurstsPlayTheirEmittersWhereAsked) {
  fx->CrashParticleSys(glm::vec3(1, 2, 3));
  fx->ExplosionParticleSys(glm::vec3(4, 5, 6));
  ASSERT_TRUE(fx->invokedCrashParticle && fx->invokedExplosionParticle);
  const CrashParticle& crash = *fx->invokedCrashParticle.Get();
  const ExplosionParticle& explosion = *fx->invokedExplosionParticle.Get();
  testsupport::ExpectVec(crash.transform().position(), glm::vec3(1, 2, 3), 1e-4f);
  testsupport::ExpectVec(crash.transform().forward(), glm::vec3(0, 1, 0), 1e-5f);  // the burst rises
  testsupport::ExpectVec(explosion.transform().position(), glm::vec3(4, 5, 6), 1e-4f);
  testsupport::ExpectVec(explosion.transform().forward(), glm::vec3(0, 0, 1), 1e-5f);
  // No frame has run since the requests, so the particles must be emitted within the request
  // itself and not on a later update.
  EXPECT_EQ(crash.particleSys->particleCount(), 5);  // the templates' bursts
  EXPECT_EQ(explosion.particleSys->particleCount(), 8);

  // A dry pool shows nothing, and says so through the last one used.
  fx->CrashParticleSys(glm::vec3(0));
  // The pool has two crash particles: the burst above took one, the call before this takes the
  // second, and this one finds none. The handle is then null instead of still naming the second
  // burst.
  fx->CrashParticleSys(glm::vec3(0));
  EXPECT_FALSE(fx->invokedCrashParticle);
  EXPECT_EQ(InPlay(pool->pooledCrashParticle), 2);
}

TEST_F(GameIndependentsTest, EachEffectIsInPlayForItsLifetimeOnScaledTimeAndTheTraceShowsIt) {
  struct Kind {
    // Name of this kind's count under "pool" in each line of the trace.
    const char* traceKey;
    float lifetime;
  };
  const Kind kinds[] = {{"crashParticle", CrashParticle::lifetime},
                        {"explosionParticle", ExplosionParticle::lifetime},
                        {"waterRipple", WaterRipple::lifetime},
                        {"debris", Debris::lifetime}};
  EXPECT_FLOAT_EQ(CrashParticle::lifetime, 1.5f);
  EXPECT_FLOAT_EQ(ExplosionParticle::lifetime, 1.5f);
  EXPECT_FLOAT_EQ(WaterRipple::lifetime, 2.5f);
  EXPECT_FLOAT_EQ(Debris::lifetime, 5.0f);
  testsupport::TempDir dir;
  for (const float timeScale : {1.0f, 0.5f}) {
    SCOPED_TRACE(timeScale);
    // Each time scale writes its own file, so the counts read back belong to one pass only.
    const std::string file = dir.File("trace" + std::to_string(timeScale) + ".jsonl");
    engine->EnableTrace(file);
    engine->SetTimeScale(timeScale);
    // Game time runs on from one pass to the next, so the trace times are taken relative to this.
    const double start = engine->time().time;
    fx->CrashParticleSys(glm::vec3(0, 5, 0));
    fx->ExplosionParticleSys(glm::vec3(0, 30, 0));
    fx->WaterRippleEffect(glm::vec3(0, 0, 0));
    fx->DebrisExplosion(glm::vec3(0, 30, 0), 10);
    // Half speed needs twice the seconds, 5.2 / 0.5 = 10.4, to pass the same 5.2 s of game time,
    // just beyond the longest lifetime of 5 s.
    Seconds(5.2 / timeScale);
    std::istringstream lines(testsupport::ReadFile(file));
    std::string line;
    // Stays -1 for a kind that never shows up in the trace, which then fails the lower bound
    // below.
    double lastInPlay[4] = {-1, -1, -1, -1};
    int counts[4] = {0, 0, 0, 0};
    while (std::getline(lines, line)) {
      const nlohmann::json j = nlohmann::json::parse(line);
      for (int k = 0; k < 4; ++k) {
        const int n = j["pool"][kinds[k].traceKey].get<int>();
        // Overwritten on each line with the kind in play, so the last such frame remains; counts
        // keeps the highest number seen instead.
        if (n > 0) lastInPlay[k] = j["time"].get<double>() - start;
        counts[k] = std::max(counts[k], n);
      }
    }
    const int expected[4] = {1, 1, 1, 10};
    // A frame lasts timeScale / 60 of game time, and the lower bound allows one and a half of
    // them. For a 1.5 s burst the last frame in play must lie between 1.475 and 1.5 s at full
    // speed, and between 1.4875 and 1.5 s at half speed.
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(kinds[k].traceKey);
      EXPECT_EQ(counts[k], expected[k]);
      // In play through the last frame before its lifetime of game time, back by the next.
      EXPECT_GT(lastInPlay[k], kinds[k].lifetime - 1.5 * timeScale / 60);
      EXPECT_LT(lastInPlay[k], kinds[k].lifetime);
    }
    EXPECT_EQ(InPlay(pool->pooledDebris) + InPlay(pool->pooledWaterRipple) + InPlay(pool->pooledCrashParticle) +
                  InPlay(pool->pooledExplosionParticle),
              0);
  }
}

TEST_F(GameIndependentsTest, AnEffectEnteredTwiceGoesHomeOnceAndLeavesItsNextUserAlone) {
  // Taken straight from the pool, because entering the same particle twice needs a hold on it that
  // a request through fx would not repeat.
  CrashParticle* p = pool->PullOutCrashParticle();
  ASSERT_NE(p, nullptr);
  p->EnterGameplay(glm::vec3(0));
  Seconds(1.0);
  // The timers now end at 1.5 s and 2.5 s, counted from the first entry.
  p->EnterGameplay(glm::vec3(0));  // a second timer now runs beside the first
  Seconds(0.6);                    // the first is up: home
  ASSERT_EQ(InPlay(pool->pooledCrashParticle), 0);
  // Lent out at 1.6 s, so its own time is up at about 3.1 s. The leftover timer ends at 2.5 s, in
  // the middle of that, and must not send it home.
  fx->CrashParticleSys(glm::vec3(9, 9, 9));
  ASSERT_EQ(fx->invokedCrashParticle.Get(), p);  // lent again
  Seconds(1.0);                                  // past where the stale second timer would end
  EXPECT_EQ(InPlay(pool->pooledCrashParticle), 1);
  Seconds(0.5);
  EXPECT_EQ(InPlay(pool->pooledCrashParticle), 0);
}

TEST(GameIndependentsLoad, BadEffectsDataFailsAtLoadNamingWhatWasExpected) {
  auto engine = testsupport::MakeEngine();
  engine::RegisterPhysics(*engine);
  engine::RegisterRenderTypes(*engine);
  RegisterComponents(engine->registry());
  // The sprite parts a ripple needs, ending in a comma so that a Scale can follow. With these in
  // place a case can fail only on the field it sets wrongly.
  const std::string ripple = R"({ "type": "SpriteRenderer" }, { "type": "SpriteTransparency" }, )";
  struct Case {
    std::string components;
    const char* expected;
  };
  // Each entry lists the components of one entity and leaves out or spoils a single thing. The two
  // spreads, -0.5 and 2.5, lie on either side of the allowed 0 to 2 for a Scale of speed 2.
  const Case cases[] = {
      {R"({ "type": "GameIndependents" })", "gameManager must be set"},
      {R"({ "type": "Debris", "spreadForce": -1 }, { "type": "Rigidbody" }, { "type": "TrailRenderer" })",
       "spreadForce must be 0 or more"},
      {R"({ "type": "Debris" }, { "type": "TrailRenderer" })", "needs a Rigidbody"},
      {R"({ "type": "Debris" }, { "type": "Rigidbody" })", "needs a TrailRenderer"},
      {R"({ "type": "CrashParticle" })", "needs a ParticleEmitter"},
      {R"({ "type": "ExplosionParticle" })", "needs a ParticleEmitter"},
      {R"({ "type": "WaterRipple" }, { "type": "Scale" })", "needs a SpriteTransparency"},
      {R"({ "type": "WaterRipple" }, { "type": "SpriteTransparency" })", "needs a Scale"},
      {R"({ "type": "WaterRipple" }, { "type": "SpriteTransparency", "destroyWhenFinished": true }, { "type": "Scale" })",
       "must not have destroyWhenFinished"},
      {R"({ "type": "WaterRipple" }, )" + ripple + R"({ "type": "Scale", "destroyParentOnZeroScale": true })",
       "must not have destroyParentOnZeroScale"},
      {R"({ "type": "WaterRipple", "scaleSpeedSpread": -0.5 }, )" + ripple + R"({ "type": "Scale", "speed": 2 })",
       "scaleSpeedSpread must be from 0 to the Scale's speed"},
      {R"({ "type": "WaterRipple", "scaleSpeedSpread": 2.5 }, )" + ripple + R"({ "type": "Scale", "speed": 2 })",
       "scaleSpeedSpread must be from 0 to the Scale's speed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    // Gives the message of the failed load, or an empty string when the load goes through, which
    // is what the two accepted spreads further down are compared with.
    const std::string error = testsupport::SceneLoadError(
        *engine, R"({ "entities": [ { "name": "Effect", "components": [ )" + c.components + " ] } ] }", "fx.json");
    EXPECT_NE(error.find("fx.json"), std::string::npos) << error;
    EXPECT_NE(error.find("/components/"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  // A ripple may grow at one speed only, or at up to twice its scaler's.
  for (const char* spread : {"0", "2"})
    EXPECT_EQ(testsupport::SceneLoadError(*engine,
                                          std::string(R"({ "entities": [ { "components": [ { "type": "WaterRipple", )"
                                                      R"("scaleSpeedSpread": )") +
                                              spread + " }, " + ripple + R"({ "type": "Scale", "speed": 2 } ] } ] })",
                                          "fx.json"),
              "");
}

TEST(GameIndependentsInTheGame, TheGameSceneFlingsItsDebrisApartAndRipplesOnItsWater) {
  // Declared before the engine, so the engine is destroyed first even when an ASSERT leaves the
  // test early.
  engine::PreferenceStore store;
  SetPreferenceStore(&store);
  // This is static and may still hold a plane chosen by an earlier test in the same process.
  Game::selectedPlayerPlaneID.clear();
  auto engine = testsupport::MakeEngine();
  app::InstallEngineLayers(*engine, app::EngineSetup{});
  RegisterComponents(engine->registry());
  BeginRun(*engine, "game");
  // The debris array gets its size on the first frame, so the check against debrisCount needs this
  // one.
  engine->Frame();
  GameManager* gm = engine->FindComponent<GameManager>();
  ASSERT_NE(gm, nullptr);
  GameIndependents* fx = gm->gameIndependents.Get();
  ASSERT_NE(fx, nullptr);
  const GameObjectPool& pool = *gm->gameObjectPool.Get();
  EXPECT_EQ(fx->explosionDebris.size(), static_cast<size_t>(pool.debrisCount));

  // The debris' own layer never collides with itself.
  const Debris& parked = *pool.pooledDebris[0].debris.Get();
  const int layer = parked.entity().layer;
  EXPECT_EQ(engine->layers().LayerToName(layer), "Debris");
  // With collisions inside the layer, ten pieces starting at one point would push each other off
  // their ways.
  EXPECT_FALSE(engine->GetSubsystem<engine::PhysicsWorld>()->GetLayerCollision(layer, layer));
  EXPECT_GT(parked.spreadForce, 0);
  const WaterRipple& ripple = *pool.pooledWaterRipple[0].waterRipple.Get();
  EXPECT_GT(ripple.scaleSpeedSpread, 0);

  // Ten pieces from one point keep the way they were flung.
  fx->DebrisExplosion(glm::vec3(0, 25, 0), 10);
  // Read before another frame runs, while the velocities are still those of the impulse, without
  // drag or gravity.
  std::vector<glm::vec3> launch;
  for (const auto& d : fx->explosionDebris)
    if (d) launch.push_back(d->rb->velocity());
  ASSERT_EQ(launch.size(), 10u);
  // Short of the debris lifetime of 5 s, so the handles still name pieces in flight.
  engine->RunFrames(30);
  for (size_t k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    const engine::Rigidbody& body = *fx->explosionDebris[k]->rb.Get();
    // Drag slows them, gravity pulls them down; nothing turns or spins them.
    const glm::vec2 was(launch[k].x, launch[k].z), is(body.velocity().x, body.velocity().z);
    // The cross product of the two horizontal velocities is 0 when they are parallel: (3, 4)
    // slowed to (1.5, 2) gives 3 * 2 - 4 * 1.5 = 0. The tolerance grows with the launch speed, and
    // the added 1e-6 serves a piece flung almost straight up. The dot product after it rules out a
    // reversed direction.
    EXPECT_NEAR(was.x * is.y - was.y * is.x, 0, 1e-3f * glm::dot(was, was) + 1e-6f);
    EXPECT_GE(glm::dot(was, is), 0);
    EXPECT_LT(glm::length(body.angularVelocity()), 1e-3f);
  }
  fx->WaterRippleEffect(glm::vec3(3, 25, 4));
  ASSERT_TRUE(fx->invokedWaterRipple);
  EXPECT_NEAR(fx->invokedWaterRipple->transform().position().y, -11, 1e-4f);
  // The engine goes first, while the store it was given is still set; then the global pointer is
  // cleared before the local store ends with this test.
  engine.reset();
  SetPreferenceStore(nullptr);
}

}  // namespace
}  // namespace game
