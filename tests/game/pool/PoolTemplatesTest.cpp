// The game's own pool data: the nine templates and the pool entity that the
// game scene places.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RegisterRender.h"
#include "game/pool/Bullet.h"
#include "game/pool/Collectable.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/Missile.h"
#include "game/pool/Parachute.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/RegisterGame.h"
#include "game/pool/RegisterPool.h"
#include "tests/support/TestSupport.h"

namespace {

// Loads the pool from its own template through the scene loader and then checks it in three
// passes: a table of kinds for counts and names, the parked state of single instances, and their
// positions after a few frames.
TEST(PoolTemplates, TheGamesPoolCreatesEveryKindParkedOutOfReach) {
  auto engine = testsupport::MakeEngine();
  engine::RegisterPhysics(*engine);
  engine::RegisterRenderTypes(*engine);
  engine::RegisterAudio(*engine, true);
  game::RegisterSoundBehavioursPool(engine->registry());
  // Placed as the game scene places it.
  auto roots = engine::SceneLoader::BuildSceneFromText(*engine, R"({ "layers": ["Debris", "Bullet"], "entities": [ { "template": "object_pool" } ] })",
                                                       "game.json");
  // The scene lists one entity, so one root comes back; roots[0] is read next, hence the ASSERT.
  ASSERT_EQ(roots.size(), 1u);
  engine::Entity* e = roots[0];
  engine->Adopt(e);
  auto* pool = e->GetComponent<game::GameObjectPool>();
  ASSERT_NE(pool, nullptr);

  // One row for each kind of pooled thing. The name serves as the trace label and as the stem of
  // the instance's entity name; size is what the pool really holds, count what it was told to
  // hold.
  struct Kind {
    const char* name;
    size_t size;
    int count;
  };
  // Sizes and counts are copied here, so the table has to be built after the pool has filled its
  // arrays.
  const Kind kinds[] = {
      {"bullet", pool->pooledBullet.size(), pool->bulletCount},
      {"debris", pool->pooledDebris.size(), pool->debrisCount},
      {"missile", pool->pooledMissile.size(), pool->missileCount},
      {"water_ripple", pool->pooledWaterRipple.size(), pool->waterRippleCount},
      {"parachute", pool->pooledParachute.size(), pool->parachuteCount},
      {"gem", pool->pooledCollectable.size(), pool->collectableCount},
      {"crash_particles", pool->pooledCrashParticle.size(), pool->crashParticleCount},
      {"explosion_particles", pool->pooledExplosionParticle.size(), pool->explosionParticleCount},
      {"plane_smoke_source", pool->pooledPlaneSmokeSource.size(), pool->planeSmokeSourceCount},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    EXPECT_GT(k.count, 0);
    EXPECT_EQ(k.size, static_cast<size_t>(k.count));
    // Instances are numbered from 0 under the pool's entity, so the bullet row looks for a child
    // called "bullet (0)".
    EXPECT_NE(e->FindChild(std::string(k.name) + " (0)"), nullptr);
  }
  // A single shot-down plane puts 10 pieces of debris in play at once, so a smaller pool could not
  // serve even one.
  EXPECT_GE(pool->debrisCount, 10);
  // Far below the flight level and the water: out of sight and out of play.
  EXPECT_LT(e->transform().position().y, -1000);

  // What the kinds' own behaviour will look for is on the templates, and the
  // volumes of parked instances are off.
  game::Bullet* b = pool->pooledBullet[0].bullet.Get();
  // The owner is an argument of EnterGameplay, so a bullet that has not been fired still carries
  // the tag of no side.
  EXPECT_EQ(b->entity().tag, "Bullet - unset");
  EXPECT_FALSE(b->entity().GetComponent<engine::SphereCollider>()->enabled());
  EXPECT_NE(b->entity().GetComponentInChildren<engine::MeshRenderer>(true), nullptr);
  game::Missile* m = pool->pooledMissile[0].missile.Get();
  EXPECT_EQ(m->entity().tag, "Missile");
  EXPECT_FALSE(m->entity().GetComponent<engine::SphereCollider>()->enabled());
  // The casts give both pointers the common base type, without which the braced list would have no
  // single element type to loop over.
  for (engine::Component* c : {static_cast<engine::Component*>(pool->pooledParachute[0].parachute.Get()),
                             static_cast<engine::Component*>(pool->pooledCollectable[0].collectable.Get())}) {
    EXPECT_EQ(c->entity().tag, "Item");
    // Colliders may sit on a child such as the canopy, so the whole subtree is searched and each
    // one found must be off.
    for (auto* s : c->entity().GetComponentsInChildren<engine::SphereCollider>(true)) EXPECT_FALSE(s->enabled());
  }
  engine->RunFrames(3);  // parked instances stay where they are
  // The second missile is the sample. Were it moved by its own flight or by physics while parked,
  // three frames would shift it by more than the tolerance.
  EXPECT_NEAR(pool->pooledMissile[1].instance->transform().position().x, 75, 1e-3f);
  EXPECT_NEAR(pool->pooledMissile[1].instance->transform().position().y, -2000, 1e-3f);
}

}  // namespace

namespace {

// Takes one source through its whole round: out of the pool, into play, onto a plane, and home
// again. Particles are counted on both sides of ExitGameplay to tell stopping the emission from
// clearing what was emitted.
TEST(PoolTemplates, SmokeSourceEmitsWhileInPlayAndItsPuffsOutliveIt) {
  auto engine = testsupport::MakeEngine();
  engine::RegisterPhysics(*engine);
  engine::RegisterRenderTypes(*engine);
  game::RegisterSoundBehavioursPool(engine->registry());
  auto roots = engine::SceneLoader::BuildSceneFromText(*engine, R"({ "layers": ["Debris", "Bullet"], "entities": [ { "template": "object_pool" } ] })",
                                                       "game.json");
  engine->Adopt(roots[0]);
  auto* pool = roots[0]->GetComponent<game::GameObjectPool>();
  game::PlaneSmokeSource* s = pool->PullOutPlaneSmokeSource();
  ASSERT_TRUE(s && s->particleSys);
  EXPECT_FALSE(s->particleSys->isPlaying());  // parked: silent
  engine::Entity* plane = engine->CreateEntity("Plane");
  s->EnterGameplay(glm::vec3(0, 30, 0));
  // The source now hangs under a foreign entity, which ExitGameplay has to undo; the last check of
  // the test looks for that.
  s->transform().SetParent(&plane->transform());  // follows its plane
  // Frames are a sixtieth of a second, so 9 of them make 9 / 60 = 0.15 s.
  engine->RunFrames(9);                            // a 0.15 s puff
  EXPECT_TRUE(s->particleSys->isPlaying());
  EXPECT_GT(s->particleSys->particleCount(), 0);
  s->ExitGameplay();
  EXPECT_FALSE(s->particleSys->isPlaying());
  // No frame runs between the exit and this line, so a count of 0 could only come from
  // ExitGameplay removing the particles itself.
  EXPECT_GT(s->particleSys->particleCount(), 0);  // emitted puffs live on
  EXPECT_EQ(s->entity().parent(), &pool->entity());
}

}  // namespace

#include <functional>

#include <nlohmann/json.hpp>

namespace {

// The game's missile, parachute and gem templates, each placed in a scene with
// one thing spoiled: the load fails naming the file, the place and what was
// expected; a parachute's life under a second stays legal.
TEST(PoolTemplates, BadMissileParachuteAndGemDataFailsAtLoad) {
  // One engine serves all the cases, but each case parses its template afresh, so what one spoils
  // does not reach the next.
  auto engine = testsupport::MakeEngine();
  engine::RegisterPhysics(*engine);
  engine::RegisterRenderTypes(*engine);
  game::RegisterSoundBehavioursPool(engine->registry());
  // The place is the path of the failing node in the scene's JSON, counted from 0:
  // "/entities/0/children/0/components/1" is the second component of the first child. Expected is
  // a piece of the message. Both empty means that the load must succeed.
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    const char* place;
    const char* expected;
  };
  // Finds the first component of a type. The explicit reference as return type matters: a copy
  // would take the spoiled value and leave the entity unchanged. A type the template lacks throws,
  // so a case cannot pass on data it never altered.
  auto component = [](nlohmann::json& e, const char* type) -> nlohmann::json& {
    for (auto& c : e["components"])
      if (c["type"] == type) return c;
    throw std::runtime_error(type);
  };
  // Cases that erase by number depend on the order of components in the templates: number 3 of the
  // missile must be its IgnoreCollision and number 1 of the gem its ItemPickupEffect. Reordering a
  // template means changing these rows and the places too. Note the differing limits: fuelLifetime
  // may be 0, homingRatio may not.
  const Case cases[] = {
      {"missile", [&](nlohmann::json& e) { component(e, "Missile")["fuelLifetime"] = -1; }, "/entities/0/components/0",
       "Missile: fuelLifetime must be a number of seconds, 0 or more, is -1"},
      {"missile", [&](nlohmann::json& e) { component(e, "Missile")["delayBeforeHoming"] = -0.5; },
       "/entities/0/components/0", "delayBeforeHoming must be a number of seconds, 0 or more"},
      {"missile", [&](nlohmann::json& e) { component(e, "Missile")["homingRatio"] = 0; }, "/entities/0/components/0",
       "homingRatio must be greater than 0, is 0"},
      {"missile", [&](nlohmann::json& e) { component(e, "Missile")["visualDistance"] = -5; },
       "/entities/0/components/0", "visualDistance must be greater than 0"},
      {"missile", [](nlohmann::json& e) { e["tag"] = "Untagged"; }, "/entities/0/components/0",
       "must be tagged \"Missile\" (planes know a missile by it), is 'Untagged'"},
      {"missile", [](nlohmann::json& e) { e["components"].erase(3); }, "/entities/0/components/0",
       "needs an IgnoreCollision"},
      {"parachute", [&](nlohmann::json& e) { component(e, "Parachute")["lifetime"] = 0; }, "/entities/0/components/0",
       "Parachute: lifetime must be a number of seconds greater than 0, is 0"},
      {"parachute", [&](nlohmann::json& e) { component(e, "Parachute")["lifetime"] = 0.5; }, "", ""},
      {"parachute", [&](nlohmann::json& e) { component(e["children"][0], "ParachuteModelTransform")["landingSpeed"] = -1; },
       "/entities/0/children/0/components/1", "landingSpeed must be 0 or more units per second, is -1"},
      {"parachute", [](nlohmann::json& e) { e["children"][0]["tag"] = "Untagged"; }, "/entities/0/components/0",
       "its child 'Canopy' must be tagged \"Item\""},
      {"gem", [](nlohmann::json& e) { e["components"].erase(1); }, "/entities/0/components/0",
       "needs an ItemPickupEffect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + c.expected);
    nlohmann::json entity = nlohmann::json::parse(
        testsupport::ReadFile(std::string(WINGOVER_ASSETS_DIR) + "/templates/" + c.name + ".json"));
    c.spoil(entity);
    // The JSON library reads a list of key and value pairs as an object and {entity} as an array
    // of one, which makes the template entity 0 and explains how the places begin.
    const nlohmann::json scene = {{"layers", {"Debris"}}, {"entities", {entity}}};
    testsupport::ExpectLoad(*engine, scene.dump(), "pickups.json", c.place, c.expected);
  }
  game::RegisterComponents(engine->registry());
  // Only the type is written, so gameManager stays unset and the load itself must report it.
  testsupport::ExpectLoad(*engine, R"({ "entities": [ { "components": [ { "type": "CollectablePlaceholder" } ] } ] })",
                          "pickups.json", "/entities/0/components/0",
                          "gameManager must name the scene's GameManager");
}

}  // namespace
