// What touching a plane does: nothing, a hit or a break, by the other side's
// tag, while invulnerable or not, for the player's plane and an AI plane; the
// hit points, thresholds and smoke; the blinking; the last-life smoke; and
// what a break leaves behind.
#include "game/flight/PlaneBehavioralModel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/app/FlashLimiter.h"
#include "game/pool/PlaneSmokeSource.h"
#include "tests/support/DamageFixture.h"

namespace {

using namespace damagetest;
using PlaneBehavioralModelTest = DamageTest;

enum class Outcome { nothing, hit, crash };

TEST_F(PlaneBehavioralModelTest, WhatAContactDoesByTagSideAndInvulnerability) {
  struct Case {
    const char* tag;
    Outcome player, ai;  // once vulnerable; while invulnerable nothing ever happens
  };
  const Case cases[] = {
      {"CollisionPredict", Outcome::nothing, Outcome::nothing},
      {"Item", Outcome::nothing, Outcome::nothing},
      {"BulletPlayer", Outcome::nothing, Outcome::hit},  // a side's own bullets do not hurt it
      {"BulletAI", Outcome::hit, Outcome::nothing},
      {"Missile", Outcome::hit, Outcome::hit},
      {"CollisionObject", Outcome::crash, Outcome::crash},
      {"Ground", Outcome::crash, Outcome::crash},
      {"Untagged", Outcome::crash, Outcome::crash},  // anything else breaks it, whatever its hit points
      {"AIPlane", Outcome::crash, Outcome::crash},
  };
  for (bool player : {true, false}) {
    for (bool invulnerable : {true, false}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (player ? ", player" : ", AI") + (invulnerable ? ", invulnerable" : ""));
        Start("damage_plane");
        engine::Entity* target = player ? &plane()->entity() : PlaceDrone(0, {0, 30, -60});
        if (!player) engine->Frame();
        const engine::Handle<game::PlaneBehavioralModel> m = &Model(target);
        const std::shared_ptr<game::PlaneBreakRecord> record = m->record;
        ASSERT_EQ(m->IsPlaneOperatedByPlayer(), player);
        if (!invulnerable) PastInvulnerability();
        ASSERT_EQ(m->IsPlaneInvulnerable(), invulnerable);
        const int hits = game::Game::stats.hits;
        engine::Entity* probe = Probe(target, c.tag);
        Step();
        const Outcome expected = invulnerable ? Outcome::nothing : player ? c.player : c.ai;
        EXPECT_EQ(record->planeBroken, expected == Outcome::crash);
        EXPECT_FALSE(record->planeShotDown);
        // An AI plane's hit reaches the game manager.
        EXPECT_EQ(game::Game::stats.hits - hits, !player && expected == Outcome::hit ? 1 : 0);
        // An AI wreck is gone with the frame of its break; the player's stays.
        EXPECT_EQ(static_cast<bool>(m), player || expected != Outcome::crash);
        if (!m) continue;
        const bool ignored = std::string(c.tag) == "CollisionPredict" || std::string(c.tag) == "Item";
        EXPECT_EQ(m->inCollision, !ignored && expected != Outcome::crash);  // set while invulnerable too
        EXPECT_EQ(m->GetHitpoints(), expected == Outcome::hit ? 4 : 5);
        if (expected != Outcome::crash) {
          engine->DestroyImmediate(probe);
          EXPECT_FALSE(m->inCollision);
        }
      }
    }
  }
}

// A plane breaks once: a second bullet, or the mast behind the bullet, met
// in the same step finds a wreck (the bullet, made first, is met first).
TEST_F(PlaneBehavioralModelTest, ASecondContactInTheStepOfTheBreakFindsAWreck) {
  for (bool player : {true, false}) {
    for (const char* second : {"bullet", "CollisionObject"}) {
      SCOPED_TRACE(std::string(player ? "player, " : "AI, ") + second);
      Start("damage_plane");
      engine::Entity* target = player ? &plane()->entity() : PlaceDrone(0, {0, 30, -60}, 1);
      if (!player) engine->Frame();
      const engine::Handle<game::PlaneBehavioralModel> m = &Model(target);
      if (player) m->hitpoints = 1;
      const std::shared_ptr<game::PlaneBreakRecord> record = m->record;
      PastInvulnerability();
      const int hits = game::Game::stats.hits;
      const char* bullet = player ? "BulletAI" : "BulletPlayer";
      Probe(target, bullet);
      Probe(target, std::string(second) == "bullet" ? bullet : second, {0, 0, 1});
      Step();
      ASSERT_TRUE(record->planeBroken);
      EXPECT_TRUE(record->planeShotDown);  // by the bullet, not overwritten by the mast
      if (player) {
        EXPECT_EQ(m->GetHitpoints(), 0);
        // Contacts still queued for the wreck (the engine drops them once its
        // volumes are off) and a late crash change nothing either.
        m->OnTriggerEnter(*Probe(target, bullet)->GetComponent<engine::BoxCollider>());
        m->OnTriggerEnter(*Probe(target, "CollisionObject")->GetComponent<engine::BoxCollider>());
        m->Crash(false);
        EXPECT_EQ(m->GetHitpoints(), 0);
        EXPECT_TRUE(record->planeShotDown);
        Step();
        EXPECT_EQ(SoundsOf("crash"), 1);  // one death
      } else {
        EXPECT_EQ(game::Game::stats.hits - hits, 1);
        EXPECT_EQ(SoundsOf("hit"), 1);
      }
    }
  }
}

TEST_F(PlaneBehavioralModelTest, PartsComeOffByTenthsOfTheHitPointsLostAndSmokeStartsHalfway) {
  struct Case {
    int hitpoints;
    int tailOffAt;   // the threshold-3 part
    int wingOffAt;   // the threshold-6 part; 0: only at the break
    int smokeAt;     // hitpoints / 2 left
  };
  // 10: tenths 1, 2, 3 ... ; 4: tenths 2, 5, 7, 10; 5: tenths 2, 4, 6, 8, 10; 3: 3, 6, 10.
  const Case cases[] = {{10, 3, 6, 5}, {4, 2, 3, 2}, {5, 2, 3, 3}, {3, 1, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hitpoints);
    Start();
    engine::Entity* drone = PlaceDrone(0, {0, 30, -60}, c.hitpoints);
    engine->Frame();
    PastInvulnerability();
    const engine::Handle<game::PlaneBehavioralModel> m = &Model(drone);
    game::PlanePartBehavioralModel* tail = Part(*m, "Tail");
    game::PlanePartBehavioralModel* wing = Part(*m, "Wing");
    game::PlanePartBehavioralModel* fuselage = Part(*m, "Fuselage");
    game::FlightModel* fm = slot(0).flightModel.Get();
    for (int hit = 1; hit < c.hitpoints; ++hit) {
      SCOPED_TRACE(hit);
      Touch(drone, "BulletPlayer");
      // A shed part does not crash the plane it left.
      ASSERT_TRUE(m) << "the plane broke";
      EXPECT_EQ(m->GetHitpoints(), c.hitpoints - hit);
      EXPECT_EQ(tail->IsAlreadyIndependent(), hit >= c.tailOffAt);
      EXPECT_EQ(wing->IsAlreadyIndependent(), hit >= c.wingOffAt);
      EXPECT_EQ(static_cast<bool>(fuselage->invokedPlaneSmokeSource), hit >= c.smokeAt);
      EXPECT_EQ(fm->planeOperatedByAISmokes, hit >= c.smokeAt);
      EXPECT_FALSE(m->IsPlaneBroken());
    }
    const std::shared_ptr<game::PlaneBreakRecord> record = m->record;
    Touch(drone, "BulletPlayer");  // the last: the model goes
    EXPECT_TRUE(record->planeBroken);
    EXPECT_TRUE(record->planeShotDown);
    EXPECT_TRUE(tail->IsAlreadyIndependent() && wing->IsAlreadyIndependent() && fuselage->IsAlreadyIndependent());
  }
}

TEST_F(PlaneBehavioralModelTest, OneHitPointGoesWithOneEnemyBulletOrOneMissile) {
  for (const char* tag : {"BulletPlayer", "Missile"}) {
    SCOPED_TRACE(tag);
    Start();
    engine::Entity* drone = PlaceDrone(0, {0, 30, -60}, 1);
    engine->Frame();
    PastInvulnerability();
    const std::shared_ptr<game::PlaneBreakRecord> record = Model(drone).record;
    Touch(drone, tag);
    EXPECT_TRUE(record->planeBroken);
    EXPECT_TRUE(record->planeShotDown);
  }
}

// The parts hide and show every 0.15 s for 2 s, on while the plane still
// overlaps something but never past 3 s, and the plane is shown at the end.
TEST_F(PlaneBehavioralModelTest, ANewPlaneBlinksForTwoSecondsUpToThreeWhileOverlappingAndEndsShown) {
  for (bool overlapping : {false, true}) {
    SCOPED_TRACE(overlapping ? "overlapping" : "clear");
    Start("damage_plane");
    game::PlaneBehavioralModel& m = *gm->playerInput->planeBehavioralModel.Get();
    const engine::MeshRenderer* mesh = Part(m, "Fuselage")->mRenderer.Get();
    // Met after 1 s of flight at 10 units a second, and overlapped until long after.
    const glm::vec3 travel = -plane()->GetForwardVector();
    if (overlapping) Probe(&m.entity(), "CollisionObject", travel * 34.0f, {40, 1, 40});
    const double begun = engine->time().time;
    double ended = -1;
    int hides = 0;
    bool shown = true;
    while (engine->time().time - begun < 4) {
      engine->Frame();
      if (shown && !mesh->enabled()) ++hides;
      shown = mesh->enabled();
      if (ended < 0 && !m.IsPlaneInvulnerable()) {
        ended = engine->time().time - begun;
        EXPECT_TRUE(mesh->enabled());
      }
    }
    // Each blink is 0.3 s; it ends at the first look after the limit.
    EXPECT_GE(ended, overlapping ? 2.98 : 1.98);
    EXPECT_LE(ended, overlapping ? 3.35 : 2.35);
    EXPECT_GE(hides, overlapping ? 9 : 6);
    EXPECT_LE(hides, overlapping ? 11 : 8);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_EQ(m.inCollision, overlapping);
    EXPECT_FALSE(m.IsPlaneBroken());  // still overlapping, but it was met while blinking
  }
}

// With reduce flashing on, the blink is a soft fade: the parts stay shown,
// drawn blended, their opacity easing between 0.3 and 1 on the blink's own
// half-periods; the invulnerability ends in the very frame it ends without
// the setting, and the parts get their own look back.
TEST_F(PlaneBehavioralModelTest, WithReduceFlashingTheBlinkIsASoftFadeOnTheSameClock) {
  struct Run {
    uint64_t endFrame = 0;
    float lowest = 1, steepest = 0;
    bool alwaysShown = true, blended = false;
    int dips = 0;
  };
  auto fly = [&](bool reduceFlashing) {
    Start("damage_plane", 1, [&] { store->SetInt(game::FlashLimiter::prefKey, reduceFlashing ? 1 : 0); });
    game::PlaneBehavioralModel& m = *gm->playerInput->planeBehavioralModel.Get();
    const engine::MeshRenderer* mesh = Part(m, "Fuselage")->mRenderer.Get();
    Run r;
    float last = 1;
    bool falling = false;
    while (m.IsPlaneInvulnerable()) {
      const float a = mesh->color.a;
      r.lowest = std::min(r.lowest, a);
      r.steepest = std::max(r.steepest, std::abs(a - last));
      if (a < last && !falling) ++r.dips;
      falling = a < last;
      last = a;
      r.alwaysShown = r.alwaysShown && mesh->enabled();
      r.blended = r.blended || (mesh->material && mesh->material->blend == engine::BlendMode::Alpha);
      engine->Frame();
    }
    r.endFrame = engine->time().frameCount;
    EXPECT_TRUE(mesh->enabled());
    EXPECT_EQ(mesh->color, glm::vec4(1));
    EXPECT_FALSE(mesh->material) << "the part's own (built-in) material is back";
    return r;
  };
  const Run off = fly(false);
  EXPECT_FALSE(off.alwaysShown);
  const Run on = fly(true);
  EXPECT_EQ(on.endFrame, off.endFrame);
  EXPECT_TRUE(on.alwaysShown);
  EXPECT_TRUE(on.blended);
  EXPECT_NEAR(on.lowest, game::FlashLimiter::blinkLowestOpacity, 0.02f);
  // 0.7 over 0.15 s, smoothstep: at most 1.5 x 0.7 / 9 frames a frame.
  EXPECT_LE(on.steepest, 0.12f);
  EXPECT_GE(on.dips, 6);  // one a 0.3 s period, as the blink
  EXPECT_LE(on.dips, 8);
}

TEST_F(PlaneBehavioralModelTest, OnItsLastLifeThePlayersPlaneSmokesFromTheEndOfItsBlinkingUntilALifeIsGained) {
  Start("damage_plane");
  game::Game::lives = 1;
  game::PlaneBehavioralModel& m = *gm->playerInput->planeBehavioralModel.Get();
  game::PlanePartBehavioralModel& fuselage = *Part(m, "Fuselage");
  game::FlightModel& fm = *plane();
  while (m.IsPlaneInvulnerable()) {
    EXPECT_FALSE(m.smoke);
    engine->Frame();
  }
  EXPECT_TRUE(m.smoke);
  EXPECT_TRUE(fuselage.invokedPlaneSmokeSource);
  EXPECT_TRUE(fm.planeOperatedByPlayerSmokes);  // no manoeuvre puffs meanwhile
  EXPECT_EQ(SmokeInPlay(), 1);
  Seconds(3);
  EXPECT_TRUE(m.smoke);
  game::Game::lives = 2;  // a parachute
  Seconds(1.05);
  EXPECT_FALSE(m.smoke);
  EXPECT_FALSE(fuselage.invokedPlaneSmokeSource);
  EXPECT_FALSE(fm.planeOperatedByPlayerSmokes);
  EXPECT_EQ(SmokeInPlay(), 0);
}

TEST_F(PlaneBehavioralModelTest, WithLivesToSpareTheBlinkingEndsWithoutSmoke) {
  Start("damage_plane");
  ASSERT_EQ(game::Game::lives, 3);
  Seconds(2.5);
  EXPECT_FALSE(gm->playerInput->planeBehavioralModel->smoke);
  EXPECT_EQ(SmokeInPlay(), 0);
}

// The wreck: its last placement kept, it slides on slowing down, touches
// nothing more, its trails and parts left in the world; an AI model goes at
// once, its live manoeuvre puff handed back to the pool first.
TEST_F(PlaneBehavioralModelTest, ABreakLeavesTheWreckItsPartsAndTrailsAndAnAIModelGoes) {
  for (bool player : {true, false}) {
    SCOPED_TRACE(player ? "player" : "AI");
    Start("damage_plane");
    engine::Entity* wreck = player ? &plane()->entity() : PlaceDrone(0, {0, 30, -60});
    if (!player) engine->Frame();
    game::PlaneBehavioralModel& m = Model(wreck);
    game::FlightModel& fm = *wreck->GetComponent<game::FlightModel>();
    fm.AdjustTurnManually(90);
    PastInvulnerability();
    fm.FlightControlBoost();  // a puff as the boost begins
    engine->Frame();
    const engine::Handle<game::PlaneSmokeSource> puff = fm.invokedPlaneSmokeSource;
    ASSERT_TRUE(puff);
    const engine::Handle<engine::TrailRenderer> trail = m.trails.front();
    const auto parts = m.planePartBehavioralModel;
    const std::shared_ptr<game::PlaneBreakRecord> record = m.record;
    const glm::vec3 at = fm.GetPosition();
    game::Game::lives = 1;  // no respawn: the player's wreck stays
    Touch(wreck, "CollisionObject");  // an AI model is gone after this
    ASSERT_TRUE(record->planeBroken);
    EXPECT_FALSE(record->planeShotDown);
    EXPECT_LT(glm::distance(record->lastKnownPositionBeforeCrash, at), 1.0f);
    EXPECT_FLOAT_EQ(record->lastKnownTurnBeforeCrash, 90);
    ASSERT_TRUE(trail);
    EXPECT_TRUE(trail->autodestruct);
    EXPECT_EQ(trail->entity().parent(), nullptr);
    for (const auto& p : parts) {
      ASSERT_TRUE(p);
      EXPECT_TRUE(p->IsAlreadyIndependent());
      EXPECT_EQ(p->entity().parent(), nullptr);
    }
    Seconds(0.2);
    // The puff went home rather than down with its plane; the fuselage smokes as it falls.
    ASSERT_TRUE(puff);
    EXPECT_EQ(puff->entity().parent(), &pool->entity());
    EXPECT_EQ(SmokeInPlay(), 1);
    if (player) {
      EXPECT_FALSE(fm.flightControlEnabled);
      EXPECT_TRUE(fm.speedstop);
      fm.FlightControlTurnLeft(false);
      EXPECT_FALSE(fm.turnLeft);
      Seconds(2.0);
      EXPECT_NEAR(fm.speedstopCurrent, game::FlightModel::speedstopMultiplier, 1e-6f);
      for (const auto& c : m.planeColliders) EXPECT_FALSE(c->enabled());
    } else {
      EXPECT_FALSE(slot(0).flightModel);  // the model is gone
      EXPECT_FALSE(slot(0).planeBehavioralModel);
      // and the slot still reads how and where it broke
      ASSERT_TRUE(slot(0).planeBreakRecord);
      EXPECT_TRUE(slot(0).planeBreakRecord->IsPlaneBroken());
      EXPECT_EQ(slot(0).planeBreakRecord->GetLastPlanePositionBeforeCrash(), record->lastKnownPositionBeforeCrash);
    }
  }
}

TEST_F(PlaneBehavioralModelTest, ThePlayerTraceCarriesTheHitPointsTheInvulnerabilityAndTheBreak) {
  Start("damage_plane");
  auto player = [&] {
    nlohmann::json line;
    engine->BuildTraceLine(&line);
    return line["player"];
  };
  EXPECT_EQ(player()["hitpoints"], 5);
  EXPECT_EQ(player()["invulnerable"], true);
  EXPECT_EQ(player()["planeBroken"], false);
  PastInvulnerability();
  Touch(&plane()->entity(), "BulletAI");
  EXPECT_EQ(player()["hitpoints"], 4);
  EXPECT_EQ(player()["invulnerable"], false);
  Touch(&plane()->entity(), "Ground");
  EXPECT_EQ(player()["planeBroken"], true);
}

TEST_F(PlaneBehavioralModelTest, APlaneWithoutItsFlightModelSpecificsOrAVolumeFailsAtLoad) {
  Start();
  struct Case {
    const char* components;
    const char* expected;
  };
  const std::string flight =
      R"({ "type": "FlightModel", "tiltMax": 30 }, { "type": "Rigidbody", "isKinematic": true },)";
  const std::string specifics = R"({ "type": "PlaneSpecifics", "hitpoints": 3, "playerBulletFrequency": 0.1 },)";
  const std::string trigger = R"({ "type": "BoxCollider", "isTrigger": true })";
  const Case cases[] = {
      {"", ""},
      {"no flight", "needs a FlightModel on its own entity"},
      {"no specifics", "needs a PlaneSpecifics on its own entity"},
      {"solid", "needs a trigger volume on its own entity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    const std::string which = c.components;
    std::string components = (which == "no flight" ? std::string() : flight) +
                             (which == "no specifics" ? std::string() : specifics) +
                             (which == "solid" ? R"({ "type": "BoxCollider" })" : trigger) +
                             R"(, { "type": "PlaneBehavioralModel" })";
    testsupport::ExpectLoad(*engine, R"({ "entities": [ { "name": "Plane", "components": [ )" + components + " ] } ] }",
                            "plane.json", "/entities/0/components/", c.expected);
  }
}

}  // namespace
