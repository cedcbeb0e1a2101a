// An AI plane's look-ahead volumes in the small AI scene: what they meet
// forces their manoeuvre (missiles aside), never their own model; and the
// checks of how they are put together.
#include "game/ai/AIPredictCollisionSection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/ai/AIPredictCollision.h"
#include "tests/support/AIFixture.h"

namespace game {
namespace {

using Json = nlohmann::json;
using State = AIPlaneCruise::state;

// Hears what a volume meets.
class Witness : public engine::Component {
 public:
  // Keeps handles, not pointers, because a met entity may be destroyed before the test reads the
  // list; a handle to one that is gone tests false and is skipped.
  void OnTriggerEnter(engine::Collider& other) override { met.emplace_back(&other.entity()); }
  std::vector<engine::Handle<engine::Entity>> met;
};

class AIPredictCollisionSectionTest : public testsupport::AISideTest {
 protected:
  std::vector<AIPredictCollisionSection*> Sections(int n) const {
    return slot(n).entity().GetComponentsInChildren<AIPredictCollisionSection>(true);
  }
  AIPredictCollisionSection* Section(int n, const std::string& name) const {
    for (AIPredictCollisionSection* s : Sections(n))
      if (s->entity().name == name) return s;
    return nullptr;
  }
};

// Something put into a volume forces that volume's manoeuvre in the next
// physics step, with cruise timing; a missile (by its tag) changes nothing.
TEST_F(AIPredictCollisionSectionTest, WhatAVolumeMeetsForcesItsManoeuvreAtOnceExceptAMissile) {
  struct Case {
    const char* volume;
    State forced;
  };
  // Each side volume turns the plane away from its own side: something ahead on the left forces a
  // right turn. The middle one turns left.
  const Case volumes[] = {
      {"Ahead Left", State::TurningRight}, {"Ahead Right", State::TurningLeft}, {"Dead Ahead", State::TurningLeft}};
  for (const Case& v : volumes) {
    for (const char* tag : {"CollisionObject", "Ground", "AIPlane", "Missile"}) {
      SCOPED_TRACE(std::string(v.volume) + " meets " + tag);
      Start([](Json& s) { OnlyEnemies(s, {"ai_test_plane"}); });
      Until(kEnemy1, true);
      Place(kEnemy1, {200, 30, -300}, 135);
      engine->RunFrames(2);
      AIPlaneCruise& s = cruise(kEnemy1);
      // Puts the plane's own next choice 100 seconds off, far beyond the three frames watched
      // below, so a change of state there must come from a volume.
      s.nextStateUpdate = Now() + 100;
      ASSERT_EQ(s.currentState, State::Forward);
      AIPredictCollisionSection* section = Section(kEnemy1, v.volume);
      ASSERT_NE(section, nullptr);
      EXPECT_EQ(section->makeTurn, v.forced);
      // A mast is a plain static box; a missile, a plane or a bullet flies on a kinematic body.
      engine::Entity* intruder = engine->CreateEntity(std::string("Intruder ") + tag);
      intruder->tag = tag;
      intruder->transform().SetPosition(section->entity().GetComponent<engine::BoxCollider>()->worldCenter());
      if (std::string(tag) != "CollisionObject" && std::string(tag) != "Ground") {
        auto* body = intruder->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        intruder->AddComponent<engine::SphereCollider>()->isTrigger = true;
      } else {
        intruder->AddComponent<engine::BoxCollider>()->size = glm::vec3(1.4f, 44, 1.4f);
      }
      // The deadline shows whether a manoeuvre was forced: forcing one sets a new deadline, while
      // an untouched one keeps exactly the same value and can be compared without a tolerance.
      const float before = s.nextStateUpdate;
      bool changed = false;
      for (int k = 0; k < 3 && !changed; ++k) {
        // A copy of the generator taken before the frame draws the same number as the plane does
        // inside it, which makes the random spread predictable. It is copied afresh on each pass
        // because a frame may advance the real one. This holds only while the plane's draw is the
        // first of the frame.
        engine::Random predicted = engine->random();
        engine->Frame();
        if (s.nextStateUpdate == before) continue;
        changed = true;
        EXPECT_EQ(s.currentState, v.forced);
        const float spread = predicted.Range(-s.cruiseStateDurationVariability, s.cruiseStateDurationVariability);
        // With a turn of 1 second and a variability of 0.2, the deadline would lie 0.8 to 1.2
        // seconds from now, at the point the copied generator gives.
        EXPECT_NEAR(s.nextStateUpdate - Now(), s.cruiseTurnDuration + spread, 1e-4);
      }
      EXPECT_EQ(changed, std::string(tag) != "Missile");
      if (!changed) {
        EXPECT_EQ(s.currentState, State::Forward);
      }
    }
  }
}

// Born at each of the four headings, turning, boosting and rolling: the
// volumes never meet the plane they look ahead of. The real models, the
// largest and the longest-nosed boss and a catalogue plane that rolls on a
// long boost.
TEST_F(AIPredictCollisionSectionTest, NoVolumeEverMeetsItsOwnModel) {
  for (const char* model : {"ai_boss_04_leviathan", "ai_boss_05_monarch", "plane_06_falcon"}) {
    SCOPED_TRACE(model);
    Start([&](Json& s) { OnlyEnemies(s, {model}); });
    std::set<float> headings;
    // Births repeat until four different headings have been seen. The cap of 16 ends the loop if
    // one of them never comes, and the count after it then fails.
    for (int birth = 0; birth < 16 && headings.size() < 4; ++birth) {
      Until(kEnemy1, true);
      ASSERT_TRUE(slot(kEnemy1).isPresent);
      std::vector<Witness*> witnesses;
      for (AIPredictCollisionSection* s : Sections(kEnemy1)) witnesses.push_back(s->entity().AddComponent<Witness>());
      ASSERT_EQ(witnesses.size(), 3u);
      engine::Entity* own = slot(kEnemy1).plane.Get();
      headings.insert(slot(kEnemy1).flightModel->GetCurrentTurn());
      // A boost long enough to roll, then its own choices.
      cruise(kEnemy1).UpdateState(State::Boost);
      // The boost lasts 3 of the 5 seconds run below, unless a volume forces a turn first; after
      // that the plane picks its own manoeuvres.
      cruise(kEnemy1).nextStateUpdate = Now() + 3;
      Seconds(5);
      for (Witness* w : witnesses)
        for (const auto& e : w->met) {
          if (!e) continue;
          // What was met may be any part of a model, so the walk climbs through its parents;
          // reaching the plane at any level means the volume touched its own model.
          for (const engine::Entity* p = e.Get(); p; p = p->parent()) ASSERT_NE(p, own) << e->name;
        }
      // Taken off so that a volume still there at the next birth does not carry two witnesses.
      for (Witness* w : witnesses) engine->Destroy(w);
      if (slot(kEnemy1).isPresent) Break(kEnemy1, false);
    }
    EXPECT_EQ(headings.size(), 4u);
  }
}

TEST_F(AIPredictCollisionSectionTest, BadVolumesFailAtLoadNamingThePlace) {
  auto engine = testsupport::MakeEngine();
  app::InstallEngineLayers(*engine, app::EngineSetup{});
  RegisterComponents(engine->registry());
  const std::string cruise =
      R"({ "type": "AIPlaneCruise", "cruiseTurnDuration": 1, "cruiseForwardDuration": 2, "seekTurnDuration": 1,
           "seekForwardDuration": 1 })";
  // Nests three entities: the root carries the cruise, its child the predictor and its grandchild
  // the section. That is why a section's errors are placed below children/0/children/0 and a
  // predictor's below children/0.
  auto scene = [&](const std::string& root, const std::string& predict, const std::string& section) {
    return R"({ "entities": [ { "components": [ )" + root + R"( ], "children": [ { "components": [ )" + predict +
           R"( ], "children": [ { "components": [ )" + section + " ] } ] } ] } ] }";
  };
  const std::string trigger = R"({ "type": "BoxCollider", "isTrigger": true })";
  struct Case {
    std::string text;
    const char* place;
    const char* expected;
  };
  const std::string good = R"({ "type": "AIPredictCollisionSection", "makeTurn": "TurningRight" }, )" + trigger;
  // AutoUpdate is a real name of the enum, so it can be read and is refused by the component,
  // which is the place reported. Sideways is no name at all, so reading the field fails and the
  // place ends in makeTurn. The last two cases put a Follow where the predictor or the cruise
  // belongs, breaking one link of the chain at a time.
  const Case cases[] = {
      {scene(cruise, R"({ "type": "AIPredictCollision" })", good), "", ""},
      {scene(cruise, R"({ "type": "AIPredictCollision" })",
             R"({ "type": "AIPredictCollisionSection", "makeTurn": "AutoUpdate" }, )" + trigger),
       "/entities/0/children/0/children/0/components/0",
       "makeTurn must be a manoeuvre (Forward, TurningLeft, TurningRight or Boost), is AutoUpdate"},
      {scene(cruise, R"({ "type": "AIPredictCollision" })",
             R"({ "type": "AIPredictCollisionSection", "makeTurn": "Sideways" }, )" + trigger),
       "/entities/0/children/0/children/0/components/0/makeTurn", "expected a name of AIPlaneCruise.state"},
      {scene(cruise, R"({ "type": "AIPredictCollision" })",
             R"({ "type": "AIPredictCollisionSection", "makeTurn": "Boost" }, { "type": "BoxCollider" })"),
       "/entities/0/children/0/children/0/components/0", "needs a trigger collider on its own entity"},
      {scene(cruise, R"({ "type": "Follow" })", good), "/entities/0/children/0/children/0/components/0",
       "must sit directly below an entity that carries an AIPredictCollision"},
      {scene(R"({ "type": "Follow" })", R"({ "type": "AIPredictCollision" })", good),
       "/entities/0/children/0/components/0", "must sit below an entity that carries an AIPlaneCruise"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    testsupport::ExpectLoad(*engine, c.text, "slot.json", c.place, c.expected);
  }
}

}  // namespace
}  // namespace game
