/*
 * Tests the object pool through its public calls: instances are reserved with PullOut, started
 * with EnterGameplay and handed back with ExitGameplay or Return. PoolTest loads a small scene for
 * each test, and its tests follow one pool through reservation, parking, recall, tracing and a
 * scene reload. The PoolLoad tests build their scenes from JSON text instead, because they need
 * pool data that is refused or only partly usable. Throughout, the inGame records, parent, local
 * position and tag of an instance serve as evidence of which state it is in.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RegisterRender.h"
#include "game/pool/Bullet.h"
#include "game/pool/Collectable.h"
#include "game/pool/CrashParticle.h"
#include "game/pool/Debris.h"
#include "game/pool/ExplosionParticle.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/Missile.h"
#include "game/pool/Parachute.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/pool/RegisterPool.h"
#include "game/pool/WaterRipple.h"
#include "tests/support/TestSupport.h"

namespace {

using game::GameObjectPool;

// Compares each axis on its own with an absolute tolerance, so a failure names the axis that is
// off. The default of 0.001 absorbs the rounding of a trip through the turned pool's transform.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The absolute value is needed because q and -q are the same rotation. For a unit quaternion, w
// near 1 or -1 forces x, y and z towards 0; w is the cosine of half the angle, so 1e-4 lets
// through a turn of about 1.6 degrees.
void ExpectIdentity(const glm::quat& q) { EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-4f); }

// The small pool of tests/data/scenes/pool_small.json: 3 bullets, 10 debris,
// 3 missiles, 2 ripples, 3 parachutes, 4 gems, 2 crash bursts, no explosions,
// 2 smoke sources; the pool stands at (10, -100, 0) turned 90 degrees.
class PoolTest : public ::testing::Test {
 protected:
  // The component types are registered before the scene is loaded, since the loader has to find
  // them by name. A failed ASSERT here keeps the test body from running, so tests use pool without
  // checking it again.
  void SetUp() override {
    engine = testsupport::MakeEngine();
    engine::RegisterPhysics(*engine);
    engine::RegisterRenderTypes(*engine);
    game::RegisterSoundBehavioursPool(engine->registry());
    engine->LoadSceneNow("pool_small");
    pool = engine->FindComponent<GameObjectPool>();
    ASSERT_NE(pool, nullptr);
  }
  std::unique_ptr<engine::Engine> engine;
  // Not owned: it points into the loaded scene and is valid only as long as that scene is. A test
  // that reloads must look the pool up again.
  GameObjectPool* pool = nullptr;
};

TEST_F(PoolTest, LowestFreeIndexWinsAndAFullKindHandsOutNothing) {
  // Pull-outs only reserve: no EnterGameplay is needed for the next one to move on.
  game::Bullet* b0 = pool->PullOutBullet();
  game::Bullet* b1 = pool->PullOutBullet();
  game::Bullet* b2 = pool->PullOutBullet();
  ASSERT_TRUE(b0 && b1 && b2);
  EXPECT_EQ(b0->indexInPoolArray, 0);
  EXPECT_EQ(b1->indexInPoolArray, 1);
  EXPECT_EQ(b2->indexInPoolArray, 2);
  EXPECT_EQ(pool->PullOutBullet(), nullptr);
  EXPECT_EQ(pool->PullOutBullet(), nullptr);  // and still nothing: no instance is taken from play

  b1->EnterGameplay(glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), 0, 0, game::Bullet::BulletOwner::Player);
  EXPECT_EQ(b1->entity().tag, "BulletPlayer");
  b1->ExitGameplay();
  EXPECT_EQ(b1->entity().tag, "Bullet - unset");
  // Indices 0 and 2 are still reserved, so 1 is the lowest free index and the same instance comes
  // back.
  EXPECT_EQ(pool->PullOutBullet(), b1);
  EXPECT_EQ(pool->PullOutBullet(), nullptr);

  // Every instance is a distinct entity with its record pointing back at it.
  EXPECT_NE(&b0->entity(), &b1->entity());
  EXPECT_EQ(pool->pooledBullet[1].instance.Get(), &b1->entity());
  EXPECT_EQ(b1->gameObjectPool.Get(), pool);
}

TEST_F(PoolTest, AnInstanceDestroyedFromOutsideIsNeverHandedOut) {
  // A smoke source left under a plane that was destroyed goes with it.
  engine->DestroyImmediate(pool->pooledPlaneSmokeSource[0].instance.Get());
  game::PlaneSmokeSource* s = pool->PullOutPlaneSmokeSource();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->indexInPoolArray, 1);
  EXPECT_EQ(pool->PullOutPlaneSmokeSource(), nullptr);
  pool->ReturnPlaneSmokeSource(0);  // its record can still be returned without harm
}

TEST_F(PoolTest, AKindWithCountZeroIsNeverInPlay) {
  EXPECT_TRUE(pool->pooledExplosionParticle.empty());
  for (int n = 0; n < 3; ++n) EXPECT_EQ(pool->PullOutExplosionParticle(), nullptr);
  pool->ReturnExplosionParticle(0);  // out of range: ignored
}

TEST_F(PoolTest, InstancesAreNamedAndParkedInTheirRows) {
  struct Row {
    const char* name;
    const engine::Entity* entity;
    glm::vec3 home;
  };
  // Homes are in the pool's local space. The kinds with rows stand 75 apart along x, each row at
  // its own z: missile 2 is at x = 2 * 75 = 150, gem 3 at 3 * 75 = 225. The other kinds are parked
  // at the pool's origin.
  const Row rows[] = {
      {"pool_bullet (0)", pool->pooledBullet[0].instance.Get(), {0, 0, 0}},
      {"pool_bullet (2)", pool->pooledBullet[2].instance.Get(), {0, 0, 0}},
      {"pool_debris (9)", pool->pooledDebris[9].instance.Get(), {0, 0, 0}},
      {"pool_missile (0)", pool->pooledMissile[0].instance.Get(), {0, 0, 75}},
      {"pool_missile (2)", pool->pooledMissile[2].instance.Get(), {150, 0, 75}},
      {"pool_parachute (1)", pool->pooledParachute[1].instance.Get(), {75, 0, 225}},
      {"pool_gem (3)", pool->pooledCollectable[3].instance.Get(), {225, 0, 375}},
      {"pool_water_ripple (1)", pool->pooledWaterRipple[1].instance.Get(), {0, 0, 0}},
      {"pool_crash_particles (1)", pool->pooledCrashParticle[1].instance.Get(), {0, 0, 0}},
      {"pool_plane_smoke_source (1)", pool->pooledPlaneSmokeSource[1].instance.Get(), {0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_NE(r.entity, nullptr);
    EXPECT_EQ(r.entity->name, r.name);
    EXPECT_EQ(r.entity->parent(), &pool->entity());
    EXPECT_TRUE(r.entity->activeSelf());
    ExpectVec(r.entity->transform().localPosition(), r.home);
    ExpectIdentity(r.entity->transform().rotation());  // world identity although the pool is turned
  }
  ExpectVec(pool->pooledCollectable[3].collectable->pooledHomePosition, {225, 0, 375});
  for (size_t k = 0; k < pool->pooledMissile.size(); ++k) EXPECT_FALSE(pool->pooledMissile[k].inGame);
}

TEST_F(PoolTest, ReturnedMissileGoesBackToItsHome) {
  game::Missile* m = nullptr;
  // Nothing is returned in between, so the third pull-out yields index 2, whose home differs from
  // the pool's origin in both x and z.
  for (int n = 0; n < 3; ++n) m = pool->PullOutMissile();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->indexInPoolArray, 2);
  // The record counts as in play from the pull-out on, before EnterGameplay has run.
  EXPECT_TRUE(pool->IsMissileInGame(2));
  engine::Entity* launcher = engine->CreateEntity("Launcher");
  m->EnterGameplay(glm::vec3(500, 20, -40), engine::Transform::QuatFromEuler({0, 45, 10}), launcher, nullptr);
  ExpectVec(m->transform().position(), {500, 20, -40});
  m->transform().SetParent(&launcher->transform());  // a user may re-parent while in play
  engine->Frame();

  m->ExitGameplay();
  EXPECT_FALSE(pool->IsMissileInGame(2));
  // The parent has to be restored along with the position: the home is a local position and would
  // mean another place under the launcher.
  EXPECT_EQ(m->entity().parent(), &pool->entity());
  ExpectVec(m->transform().localPosition(), {150, 0, 75});
  ExpectIdentity(m->transform().rotation());
  EXPECT_FALSE(pool->IsMissileInGame(7));  // outside the array: not in play
  EXPECT_FALSE(pool->IsMissileInGame(-1));
}

TEST_F(PoolTest, AReturnOfAnInstanceThatIsNotInPlayDoesNothing) {
  // A stale second ExitGameplay, say: the instance is not the caller's any more.
  game::Missile* m = pool->PullOutMissile();
  m->EnterGameplay(glm::vec3(500, 20, -40), glm::quat(1, 0, 0, 0), nullptr, nullptr);
  m->ExitGameplay();
  engine::Entity* parked = pool->pooledMissile[0].instance.Get();
  // A position that is not the home serves as a marker: if either of the two returns below parked
  // the missile again, it would move away from here.
  parked->transform().SetPosition({9, 9, 9});  // wherever it is now, it stays
  m->ExitGameplay();
  pool->ReturnMissile(1);  // never pulled out
  ExpectVec(parked->transform().position(), {9, 9, 9});
  EXPECT_FALSE(pool->IsMissileInGame(0));
  // The stale return must leave the record usable: index 0 is free and is handed out as before.
  EXPECT_EQ(pool->PullOutMissile(), m);
}

TEST_F(PoolTest, CallBackAllParachutesEndsExactlyThoseInPlay) {
  pool->CallBackAllParachutes();  // none in play: nothing happens
  for (const auto& r : pool->pooledParachute) EXPECT_FALSE(r.inGame);

  game::Parachute* p[3];
  for (auto& x : p) x = pool->PullOutParachute();
  for (auto* x : p) x->EnterGameplay(glm::vec3(0, 30, 100 + 10 * x->indexInPoolArray));
  p[1]->ExitGameplay();
  // Taken after the exit, so the moves made by parking are already counted and any later change
  // comes from the recall.
  const uint32_t parkedChanges = p[1]->transform().changeCount();
  game::Parachute* again = nullptr;
  pool->CallBackAllParachutes();
  // They shrink away and send themselves home.
  EXPECT_TRUE(pool->IsParachuteInGame(0));
  engine->RunFrames(60);
  EXPECT_FALSE(pool->IsParachuteInGame(0));
  EXPECT_FALSE(pool->IsParachuteInGame(2));
  EXPECT_EQ(p[1]->transform().changeCount(), parkedChanges);  // the parked one is left alone
  ExpectVec(p[0]->transform().localPosition(), {0, 0, 225});
  ExpectVec(p[2]->transform().localPosition(), {150, 0, 225});
  again = pool->PullOutParachute();
  EXPECT_EQ(again, p[0]);
}

TEST_F(PoolTest, TraceCountsWhatIsInPlayPerKind) {
  testsupport::TempDir dir;
  engine->EnableTrace(dir.File("trace.jsonl"));
  // Writes the first trace line with everything parked. The second Frame, after the pull-outs,
  // writes the line to compare it with.
  engine->Frame();
  pool->PullOutBullet();
  pool->PullOutBullet();
  pool->PullOutDebris();
  pool->PullOutCollectable();
  engine->Frame();
  std::istringstream lines(testsupport::ReadFile(dir.File("trace.jsonl")));
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  auto a = nlohmann::json::parse(first)["pool"];
  auto b = nlohmann::json::parse(second)["pool"];
  EXPECT_EQ(a["bullet"], 0);
  EXPECT_EQ(b["bullet"], 2);
  EXPECT_EQ(b["debris"], 1);
  EXPECT_EQ(b["collectable"], 1);
  // Kinds with nothing in play must still be written, even explosionParticle, which has no
  // instances here. A missing key would read as null, which does not equal 0.
  for (const char* k : {"missile", "waterRipple", "parachute", "crashParticle", "explosionParticle",
                        "planeSmokeSource"})
    EXPECT_EQ(b[k], 0) << k;
}

TEST_F(PoolTest, ReloadingTheSceneGivesAFreshPoolWithEverythingParked) {
  pool->PullOutBullet();
  pool->PullOutMissile();
  testsupport::TempDir dir;
  engine->EnableTrace(dir.File("trace.jsonl"));
  // After this load the fixture's pool pointer must not be used; the test goes on with the one it
  // finds afresh.
  engine->LoadScene("pool_small");
  engine->Frame();
  auto* fresh = engine->FindComponent<GameObjectPool>();
  ASSERT_NE(fresh, nullptr);
  // Missile 0 was reserved before the reload, so this would be true if the records had carried
  // over.
  EXPECT_FALSE(fresh->IsMissileInGame(0));
  EXPECT_NE(fresh->PullOutBullet(), nullptr);
  engine->Frame();  // the trace follows the new pool, not the destroyed one
  std::istringstream lines(testsupport::ReadFile(dir.File("trace.jsonl")));
  // Keeps only the final line, written after the one pull-out from the new pool, hence the count
  // of 1.
  std::string line, last;
  while (std::getline(lines, line)) last = line;
  EXPECT_EQ(nlohmann::json::parse(last)["pool"]["bullet"], 1);
}

TEST_F(PoolTest, SmokeSourceFacesUpAndHandPlacedEffectsDestroyThemselves) {
  game::PlaneSmokeSource* s = pool->PullOutPlaneSmokeSource();
  ASSERT_NE(s, nullptr);
  s->EnterGameplay(glm::vec3(3, 4, 5));
  ExpectVec(s->transform().forward(), {0, 1, 0});
  s->ExitGameplay();
  EXPECT_FALSE(pool->pooledPlaneSmokeSource[0].inGame);
  ExpectVec(s->transform().localPosition(), {0, 0, 0});

  // Without a pool an effect destroys its own entity when its time is up.
  engine::Entity* loose = engine->CreateEntity("Loose burst");
  loose->AddComponent<engine::ParticleEmitter>();
  auto* burst = loose->AddComponent<game::CrashParticle>();
  // A handle can be asked whether its entity still exists; the raw pointers loose and burst dangle
  // once the burst has destroyed itself.
  engine::Handle<engine::Entity> h(loose);
  burst->EnterGameplay(glm::vec3(0));
  // Turns the lifetime in seconds into frames of 1/60 s. The cast drops any fraction, and the
  // extra frame makes sure the end is passed: 2 s would give 121 frames.
  engine->RunFrames(static_cast<int>(game::CrashParticle::lifetime * 60) + 1);
  EXPECT_FALSE(h);
}

TEST(PoolLoad, BadPoolDataFailsAtLoadWithAReason) {
  auto engine = testsupport::MakeEngine();
  engine::RegisterPhysics(*engine);
  engine::RegisterRenderTypes(*engine);
  game::RegisterSoundBehavioursPool(engine->registry());
  struct Case {
    const char* fields;
    const char* expected;
  };
  // The expected texts are matched as substrings, so a case pins only as much of the message as it
  // lists; the bulletCount range case also pins the file name and the JSON path.
  const Case cases[] = {
      {R"("debrisPrefab": "template:pool_debris", "debrisCount": 5)", "debrisCount must be at least 10"},
      {R"("bulletCount": 4)", "bulletCount is 4 but its template is not set"},
      {R"("missilePrefab": "template:no_such_missile", "missileCount": 1)", "no_such_missile"},
      // Counts are bounded before a single instance is made.
      {R"("bulletPrefab": "template:pool_bullet", "bulletCount": 2000000000)",
       "bad_pool.json: /entities/0/components/0: GameObjectPool: bulletCount must be from 0 to 1000, got 2000000000"},
      {R"("parachuteCount": -3)", "GameObjectPool: parachuteCount must be from 0 to 1000, got -3"},
  };
  for (const Case& c : cases) {
    // Splices the fields in after the type key, giving a scene of one entity whose single
    // component is the pool.
    std::string text = std::string(R"({ "entities": [ { "components": [ { "type": "GameObjectPool", )") +
                       c.fields + " } ] } ] }";
    try {
      engine::SceneLoader::BuildSceneFromText(*engine, text, "bad_pool.json");
      // Reached only if the load did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "loaded: " << c.fields;
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(PoolLoad, TemplateWithoutItsKindsComponentKeepsTheKindOutOfPlay) {
  auto engine = testsupport::MakeEngine();
  engine::RegisterPhysics(*engine);
  engine::RegisterRenderTypes(*engine);
  game::RegisterSoundBehavioursPool(engine->registry());
  // Capture spans both the build and the adoption below, so the message is found whichever of the
  // two writes it.
  testing::internal::CaptureStderr();
  auto roots = engine::SceneLoader::BuildSceneFromText(
      *engine,
      R"({ "entities": [ { "components": [ { "type": "GameObjectPool",
           "bulletPrefab": "template:pool_empty", "bulletCount": 3,
           "missilePrefab": "template:pool_missile", "missileCount": 1 } ] } ] })",
      "pool.json");
  // The text build returns its root entities; they are handed to the engine here, before the pool
  // is looked up through it.
  for (auto* r : roots) engine->Adopt(r);
  std::string err = testing::internal::GetCapturedStderr();
  auto* pool = engine->FindComponent<GameObjectPool>();
  ASSERT_NE(pool, nullptr);
  EXPECT_NE(err.find("pool_empty"), std::string::npos) << err;
  // Three bullets were asked for, but a template without the bullet component yields none, and
  // this is reported on stderr rather than thrown as a LoadError.
  EXPECT_EQ(pool->PullOutBullet(), nullptr);
  EXPECT_EQ(engine->Find("pool_empty (0)"), nullptr);  // nothing left behind
  EXPECT_NE(pool->PullOutMissile(), nullptr);       // the other kinds work
}

}  // namespace
