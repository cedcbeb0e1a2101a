/*
 * Checks that Rotate turns its entity at a rate in degrees per second, on scaled or unscaled time.
 * Under a plane the rate is also multiplied by the flight model's factors, and the renderer given
 * as rotoFake is switched off when the spin ends. The tests end the spin by calling Deactivate, by
 * destroying the flight model and by crashing the plane, which must also reach a propeller that
 * was shed earlier.
 */
#include "game/behaviours/Rotate.h"

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using RotateTest = BehaviourFixture;

TEST_F(RotateTest, SpinsOnGameOrRealTimeAsAsked) {
  struct Case {
    const char* name;
    float timeScale;
    bool unscaled;
    float expectedYaw;  // after one second of real time at 90 degrees per second
  };
  const Case cases[] = {
      {"scaled, running", 1, false, 90},
      {"scaled, half speed", 0.5f, false, 45},
      {"scaled, paused", 0, false, 0},
      {"unscaled, paused", 0, true, 90},
      {"unscaled, half speed", 0.5f, true, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto* e = Spawn(R"({ "components": [ { "type": "Rotate", "speedY": 90 } ] })");
    // Switched before the first frame, so the whole second is counted on one clock.
    if (c.unscaled) e->GetComponent<game::Rotate>()->SetUpdateToUnscaledTime();
    engine->SetTimeScale(c.timeScale);
    Seconds(1);
    ExpectRotation(e->transform().rotation(), Euler(0, c.expectedYaw, 0));
  }
}

TEST_F(RotateTest, PropellerFollowsItsPlaneAndStopsWhenThePlaneIsGone) {
  auto* plane = Spawn(R"({ "name": "Plane", "components": [ { "type": "FlightModel", "forwardSpeed": 10,
        "turnSpeed": 1, "tiltSpeed": 1, "tiltReturnSpeed": 1, "tiltMax": 30 } ],
      "children": [
        { "name": "Propeller", "components": [ { "type": "Rotate", "speedZ": 600, "rotoFake": "#fake/SpriteRenderer" } ] },
        { "id": "fake", "name": "Blur", "components": [ { "type": "SpriteRenderer", "enabled": false } ] } ] })");
  auto* fm = plane->GetComponent<game::FlightModel>();
  auto* rot = plane->FindChild("Propeller")->GetComponent<game::Rotate>();
  auto* fake = plane->FindChild("Blur")->GetComponent<engine::Component>();
  // The rest of the test depends on this: the rate comes from the flight model because the
  // propeller belongs to a plane.
  ASSERT_TRUE(rot->partOfPlane);
  rot->Activate(true);

  engine->Frame();
  // Sampled after the first frame, so exactly one frame lies between this and the check below.
  const glm::quat before = rot->transform().localRotation();
  engine->Frame();
  // The rate is the designer's speed times the plane's boost and slowdown factors.
  const float rate = 600 * fm->FlightControlBoostGetValue() * fm->FlightControlSlowdownGetValue();
  EXPECT_NEAR(rot->localRotationVector.z, rate, 1e-3f);
  // A frame lasts 1/60 s, so with both factors at 1 the step would be 600 / 60 = 10 degrees.
  // Multiplying on the right applies it about the propeller's own axis.
  ExpectRotation(rot->transform().localRotation(), before * Euler(0, 0, rate / 60.0f));
  EXPECT_TRUE(fake->enabled());

  // The component goes but the plane's entity stays, so the propeller lives on and must notice the
  // loss in its next frame.
  engine->DestroyImmediate(fm);
  engine->Frame();
  EXPECT_FALSE(rot->active);
  EXPECT_FALSE(fake->enabled());
  // Taken after the frame that noticed the loss; one more frame then shows that the turning has
  // really ended.
  const glm::quat stopped = rot->transform().localRotation();
  engine->Frame();
  ExpectRotation(rot->transform().localRotation(), stopped);
}

// A propeller shed from a whole plane spins on as it falls; its plane's
// break stops it and the one still attached at once (the player's wreck
// keeps its flight model, so the break alone must do it).
TEST_F(RotateTest, PropellersSpinOnUntilTheirPlaneBreaksEvenOnceShed) {
  auto* plane = Spawn(std::string(R"({ "name": "Plane", "components": [ )") + kBreakablePlane + R"( ],
      "children": [
        { "name": "Shed", "position": [-3, 0, 0], "components": [ )" + kPartBody + R"(, { "type": "Rotate", "speedZ": 600 } ] },
        { "name": "Attached", "position": [3, 0, 0], "components": [ )" + kPartBody + R"(,
            { "type": "Rotate", "speedZ": 600, "rotoFake": "#fake/SpriteRenderer" } ] },
        { "id": "fake", "name": "Blur", "components": [ { "type": "SpriteRenderer" } ] } ] })");
  auto* model = plane->GetComponent<game::PlaneBehavioralModel>();
  model->SetPlaneAsOperatedByPlayer();
  auto* shed = plane->FindChild("Shed")->GetComponent<game::Rotate>();
  auto* attached = plane->FindChild("Attached")->GetComponent<game::Rotate>();
  auto* fake = plane->FindChild("Blur")->GetComponent<engine::Component>();
  engine->Frame();
  // Shed while the plane is still whole, so the checks half a second later show that losing a part
  // stops neither propeller.
  shed->entity().GetComponent<game::PlanePartBehavioralModel>()->PlanePartGainIndependence({0, 0, -10}, false);
  Seconds(0.5);
  EXPECT_TRUE(shed->active);
  EXPECT_TRUE(attached->active);
  EXPECT_TRUE(fake->enabled());
  model->Crash(false);
  engine->Frame();
  // Without the model the propellers would stop for the reason tested above, and the checks below
  // would say nothing about the break itself.
  ASSERT_TRUE(plane->GetComponent<game::FlightModel>());
  EXPECT_FALSE(shed->active);
  EXPECT_FALSE(attached->active);
  EXPECT_FALSE(fake->enabled());
}

TEST_F(RotateTest, DefaultRotationIsRestoredAndRotoFakeIsOptional) {
  auto* e = Spawn(R"({ "rotation": [0, 30, 0], "components": [ { "type": "Rotate", "speedX": 45 } ] })");
  auto* rot = e->GetComponent<game::Rotate>();
  // At 45 degrees per second this turns it about 22.5 degrees from its start, enough to tell
  // holding still from going back.
  Seconds(0.5);
  rot->Deactivate();  // no rotoFake set: nothing to hide, no crash
  const glm::quat held = e->transform().rotation();
  Seconds(0.5);
  ExpectRotation(e->transform().rotation(), held);
  // The rotation restored is the one from the scene, a yaw of 30, and not identity.
  rot->SetRotationToDefault();
  ExpectRotation(e->transform().rotation(), Euler(0, 30, 0));
}

}  // namespace
