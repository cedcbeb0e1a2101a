// A part once it has left its plane: the sound of its impacts by their speed
// and the plane's limits, water, settling on what it struck (or going when
// that is gone), the 10 s limit, and its smoke going home whatever happens.
#include "game/flight/PlanePartBehavioralModel.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/NullAudioDevice.h"
#include "engine/physics/Collision.h"
#include "game/pool/PlaneSmokeSource.h"
#include "tests/support/DamageFixture.h"

namespace {

using namespace damagetest;
using PlanePartBehavioralModelTest = DamageTest;
using Call = engine::NullAudioDevice::Call;

std::vector<engine::NullAudioDevice::Record> SoundsNamed(const engine::NullAudioDevice& device, const std::string& clip) {
  std::vector<engine::NullAudioDevice::Record> out;
  for (const auto& r : device.Calls(Call::OneShot))
    if (r.clipName() == clip) out.push_back(r);
  return out;
}

TEST_F(PlanePartBehavioralModelTest, TheImpactSoundsAsLoudAsItsSpeedFullFrom196) {
  Start();
  engine::Entity* drone = PlaceDrone(0, {0, 30, -60});
  engine->Frame();
  game::PlanePartBehavioralModel& wing = *Part(Model(drone), "Wing");
  engine::Entity& ground = *engine->Find("Ground");
  struct Case {
    float speed, volume;
  };
  const Case cases[] = {{-1, 0}, {0, 0}, {98, 0.5f}, {196, 1}, {300, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Seconds(0.35);  // past the plane's limit between two ground sounds
    const size_t before = SoundsNamed(*device, "partImpact").size();
    wing.Impact(ground, c.speed);
    EXPECT_FLOAT_EQ(wing.f, c.volume);
    const auto sounds = SoundsNamed(*device, "partImpact");
    ASSERT_EQ(sounds.size(), before + 1);
    EXPECT_NEAR(sounds.back().volume, c.volume, 1e-4f);
  }
}

// A real landing: the volume comes from the speed the part struck at, not
// from what is left of it once the solver has stopped it.
TEST_F(PlanePartBehavioralModelTest, APartLandingSoundsAtTheSpeedItStruckWith) {
  Start();
  engine::Entity* drone = PlaceDrone(0, {0, 30, -60});
  engine->Frame();
  game::PlanePartBehavioralModel& tail = *Part(Model(drone), "Tail");
  tail.PlanePartGainIndependence({0, -10, 0}, false);
  float fastest = 0;
  while (SoundsNamed(*device, "partImpact").empty() && engine->time().time < 5) {
    fastest = std::max(fastest, glm::length(tail.rb->velocity()));
    engine->Frame();
  }
  const auto sounds = SoundsNamed(*device, "partImpact");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_GT(fastest, 20);
  EXPECT_NEAR(sounds[0].volume, fastest / game::PlanePartBehavioralModel::colVelClamp, 0.2f * fastest / 196);
  EXPECT_EQ(tail.lastCollidedObject.Get(), engine->Find("Ground"));
  // Its first impact throws up a crash burst; later ones only sound.
  EXPECT_EQ(InPlay(pool->pooledCrashParticle), 1);
  EXPECT_TRUE(tail.impactCollisionEffectDone);
  tail.ImpactCollisionEffect(engine::Collision{});
  EXPECT_EQ(InPlay(pool->pooledCrashParticle), 1);
}

// At most one ground sound and one water-or-obstacle sound per 0.3 s for all
// of a plane's parts, even once an AI model has gone.
TEST_F(PlanePartBehavioralModelTest, APlanesPartsShareItsSoundLimitsWhichOutliveAnAIModel) {
  Start();
  engine::Entity* drone = PlaceDrone(0, {0, 30, -60});
  engine->Frame();
  game::PlaneBehavioralModel& m = Model(drone);
  game::PlanePartBehavioralModel& wing = *Part(m, "Wing");
  game::PlanePartBehavioralModel& tail = *Part(m, "Tail");
  m.Crash(false);
  engine->Frame();
  ASSERT_FALSE(slot(0).planeBehavioralModel);  // the model is gone; its parts are not
  engine::Entity& ground = *engine->Find("Ground");
  engine::Entity& water = *engine->Find("Lake");
  engine::Entity& mast = *engine->Find("Mast");
  struct Case {
    float at;  // seconds after the first
    game::PlanePartBehavioralModel* part;
    engine::Entity* struck;
    bool sounds;
  };
  const Case cases[] = {
      {0.0f, &wing, &ground, true},   {0.1f, &tail, &ground, false}, {0.2f, &tail, &water, true},
      {0.3f, &wing, &mast, false},    // obstacles share water's limit
      {0.35f, &wing, &ground, true},  {0.55f, &tail, &mast, true},   {0.6f, &wing, &water, false},
  };
  const double start = engine->time().time;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    while (engine->time().time - start < c.at - 1e-6) engine->Frame();
    const size_t before = device->Calls(Call::OneShot).size();
    c.part->Impact(*c.struck, 50);
    EXPECT_EQ(device->Calls(Call::OneShot).size(), before + (c.sounds ? 1 : 0));
  }
  // A tag that makes no sound makes none, and takes nothing from the limits.
  engine::Entity* other = engine->CreateEntity("Something");
  const size_t before = device->Calls(Call::OneShot).size();
  wing.Impact(*other, 50);
  EXPECT_EQ(device->Calls(Call::OneShot).size(), before);
}

TEST_F(PlanePartBehavioralModelTest, InWaterAPartSinksSlowlySoundsOnceLosesItsSmokeAndSettlesOnTheBed) {
  Start();
  engine::Entity* drone = PlaceDrone(0, {200, 20, 0});
  engine->Frame();
  game::PlanePartBehavioralModel& fuselage = *Part(Model(drone), "Fuselage");
  fuselage.PlanePartGainIndependence({0, -5, 0}, false);
  EXPECT_TRUE(fuselage.invokedPlaneSmokeSource);  // a smoking part smokes as it comes off
  EXPECT_EQ(SmokeInPlay(), 1);
  while (!fuselage.sinking) engine->Frame();
  // A ripple on the surface and a splash; no crash burst later from the bed.
  EXPECT_EQ(InPlay(pool->pooledWaterRipple), 1);
  EXPECT_EQ(InPlay(pool->pooledCrashParticle), 1);
  EXPECT_FLOAT_EQ(fuselage.rb->drag(), 0.2f * game::PlanePartBehavioralModel::sinkingDragMultipler);
  EXPECT_EQ(SmokeInPlay(), 0);
  EXPECT_EQ(SoundsNamed(*device, "partImpactWater").size(), 1u);
  Seconds(1);  // it has slowed down in the water
  const float y0 = fuselage.transform().position().y;
  Seconds(1);
  EXPECT_LT(y0 - fuselage.transform().position().y, 3.0f);  // a few units a second
  EXPECT_GT(y0 - fuselage.transform().position().y, 0.5f);
  while (!fuselage.grounded && engine->time().time < 20) engine->Frame();
  ASSERT_TRUE(fuselage.grounded);
  EXPECT_EQ(fuselage.entity().parent(), engine->Find("Lake Bed"));
  EXPECT_LT(fuselage.transform().position().y, -18.0f);  // on the bed, 8 under the surface at -11
  EXPECT_FLOAT_EQ(fuselage.rb->drag(), 5.0f);  // once
  EXPECT_EQ(SoundsNamed(*device, "partImpactWater").size(), 1u);
  EXPECT_TRUE(SoundsNamed(*device, "partImpact").empty());  // the bed, struck while sinking, is silent
  EXPECT_FALSE(fuselage.impactCollisionEffectDone);
}

TEST_F(PlanePartBehavioralModelTest, APartStillMovingTenSecondsAfterItCameOffIsFrozenWhereItIs) {
  Start();
  engine::Entity* drone = PlaceDrone(0, {0, 5, -60});
  engine->Frame();
  game::PlanePartBehavioralModel& fuselage = *Part(Model(drone), "Fuselage");
  fuselage.PlanePartGainIndependence({0, -5, 0}, false);
  const double left = engine->time().time;
  while (!fuselage.lastCollidedObject) engine->Frame();
  fuselage.ActivateSmokeSourceIfEnabled();  // smoking again, as a damaged plane's halfway hit does
  while (engine->time().time - left < game::PlanePartBehavioralModel::maxIndependenceTime - 0.05) {
    ASSERT_FALSE(fuselage.grounded);
    fuselage.rb->SetVelocity({6, 0, 0});  // it keeps sliding
    engine->Frame();
  }
  Seconds(0.1);
  ASSERT_TRUE(fuselage.grounded);
  EXPECT_TRUE(fuselage.rb->isKinematic());
  EXPECT_FALSE(fuselage.bCollider->enabled());
  EXPECT_EQ(fuselage.entity().parent(), engine->Find("Ground"));
  EXPECT_EQ(SmokeInPlay(), 0);
  const glm::vec3 at = fuselage.transform().position();
  fuselage.rb->SetVelocity({6, 0, 0});
  Seconds(1);
  EXPECT_EQ(fuselage.transform().position(), at);
}

// Settled for good on what it struck last, or, when that is gone, gone too;
// either way its smoke goes home first.
TEST_F(PlanePartBehavioralModelTest, APartAtRestStaysOnWhatItStruckOrGoesWhenThatIsGone) {
  for (bool holderGone : {false, true}) {
    SCOPED_TRACE(holderGone ? "gone" : "there");
    Start();
    engine::Entity* crate = engine->CreateEntity("Crate");
    crate->tag = "CollisionObject";
    crate->transform().SetPosition({0, 10, -60});
    crate->AddComponent<engine::BoxCollider>()->size = glm::vec3(6, 1, 6);
    engine::Entity* drone = PlaceDrone(0, {0, 13, -60});
    engine->Frame();
    const engine::Handle<game::PlanePartBehavioralModel> fuselage = Part(Model(drone), "Fuselage");
    fuselage->PlanePartGainIndependence({0, -3, 0}, false);
    while (fuselage->lastCollidedObject.Get() != crate) engine->Frame();
    EXPECT_EQ(SoundsNamed(*device, "partImpact").size(), 1u);
    if (holderGone) {
      fuselage->ActivateSmokeSourceIfEnabled();  // it smokes again as it lies there
      ASSERT_EQ(SmokeInPlay(), 1);
      engine->DestroyImmediate(crate);
      fuselage->rb->Sleep();  // at rest where the crate was
    }
    while (fuselage && !fuselage->grounded && engine->time().time < 15) engine->Frame();
    engine->Frame();
    EXPECT_EQ(SmokeInPlay(), 0);
    for (const auto& r : pool->pooledPlaneSmokeSource) EXPECT_TRUE(r.instance) << "a smoke source went down with its part";
    if (holderGone) {
      EXPECT_FALSE(fuselage);
    } else {
      ASSERT_TRUE(fuselage);
      EXPECT_EQ(fuselage->entity().parent(), crate);
      // moving with it
      crate->transform().SetPosition({0, 20, -60});
      EXPECT_GT(fuselage->transform().position().y, 15);
    }
  }
}

// A part forgets its smoke source as it sends it home: at its next contact it
// must not take it from whoever the pool lent it to since.
TEST_F(PlanePartBehavioralModelTest, ASmokeSourceSentHomeIsNotTakenBackFromItsNextUser) {
  Start();
  engine::Entity* first = PlaceDrone(0, {0, 3, -60});
  engine::Entity* second = PlaceDrone(1, {30, 30, -60});
  engine->Frame();
  game::PlanePartBehavioralModel& a = *Part(Model(first), "Fuselage");
  game::PlanePartBehavioralModel& b = *Part(Model(second), "Fuselage");
  a.PlanePartGainIndependence({0, -3, 0}, false);
  const game::PlaneSmokeSource* lent = a.invokedPlaneSmokeSource.Get();
  while (!a.lastCollidedObject) engine->Frame();
  ASSERT_EQ(SmokeInPlay(), 0);
  b.PlanePartGainIndependence({0, -1, 0}, false);
  ASSERT_EQ(b.invokedPlaneSmokeSource.Get(), lent);  // the lowest free one
  a.DeactivatePlaneSmokeSource();  // as its next contact does
  EXPECT_EQ(SmokeInPlay(), 1);
  EXPECT_EQ(lent->entity().parent(), &b.entity());
}

// A drone shot apart over the ground: every part ends settled, and every
// pooled smoke source and bullet is home again.
TEST_F(PlanePartBehavioralModelTest, AfterABreakUpEveryPartSettlesAndThePoolIsHome) {
  Start();
  engine::Entity* drone = PlaceDrone(0, {0, 30, -60}, 3);
  engine->Frame();
  PastInvulnerability();
  const auto parts = Model(drone).planePartBehavioralModel;
  for (int hit = 0; hit < 3; ++hit) Touch(drone, "BulletPlayer");
  for (const auto& p : parts) EXPECT_TRUE(p->IsAlreadyIndependent());
  EXPECT_GT(SmokeInPlay(), 0);
  Seconds(game::PlanePartBehavioralModel::maxIndependenceTime + 0.5);
  for (const auto& p : parts) {
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->grounded);
    EXPECT_EQ(p->entity().parent(), engine->Find("Ground"));
  }
  EXPECT_EQ(SmokeInPlay(), 0);
  EXPECT_EQ(BulletsInPlay(), 0);
  for (const auto& r : pool->pooledPlaneSmokeSource) EXPECT_TRUE(r.instance);
  nlohmann::json line;
  engine->BuildTraceLine(&line);
  EXPECT_EQ(line["parts"]["falling"], 0);
  EXPECT_EQ(line["parts"]["sunk"], static_cast<int>(parts.size()));
}

TEST_F(PlanePartBehavioralModelTest, APartWithABadThresholdNoBodyOrNoPlaneFailsAtLoad) {
  Start();
  const std::string plane = R"({ "type": "FlightModel", "tiltMax": 30 }, { "type": "Rigidbody", "isKinematic": true },
      { "type": "PlaneSpecifics", "hitpoints": 3, "playerBulletFrequency": 0.1 },
      { "type": "BoxCollider", "isTrigger": true }, { "type": "PlaneBehavioralModel" })";
  struct Case {
    bool onPlane;
    const char* part;
    const char* expected;
  };
  const Case cases[] = {
      {true, R"({ "type": "Rigidbody" }, { "type": "PlanePartBehavioralModel", "detachWhenPlaneLostHitpoints": 9 })", ""},
      {true, R"({ "type": "Rigidbody" }, { "type": "PlanePartBehavioralModel", "detachWhenPlaneLostHitpoints": 10 })",
       "detachWhenPlaneLostHitpoints must be 0..9"},
      {true, R"({ "type": "Rigidbody" }, { "type": "PlanePartBehavioralModel", "detachWhenPlaneLostHitpoints": -1 })",
       "detachWhenPlaneLostHitpoints must be 0..9"},
      {true, R"({ "type": "PlanePartBehavioralModel" })", "needs a Rigidbody on its own entity"},
      {false, R"({ "type": "Rigidbody" }, { "type": "PlanePartBehavioralModel" })",
       "needs a PlaneBehavioralModel on its entity or above it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const std::string text = std::string(R"({ "entities": [ { "name": "Plane", "components": [ )") +
                             (c.onPlane ? plane : R"({ "type": "Rigidbody" })") +
                             R"( ], "children": [ { "name": "Wing", "components": [ )" + c.part + " ] } ] } ] }";
    testsupport::ExpectLoad(*engine, text, "plane.json", "/entities/0/children/0/components/", c.expected);
  }
}

}  // namespace
