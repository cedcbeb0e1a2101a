#include "game/behaviours/Wiggle.h"

#include <vector>

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using WiggleTest = BehaviourFixture;

float Roll(const engine::Entity* e) {
  float z = e->transform().localEulerAngles().z;
  return z > 180 ? z - 360 : z;
}

TEST_F(WiggleTest, SwingsFromMinusToPlusRangeAndRestsAtEachEnd) {
  struct Case {
    float wait;
    int restFrames;  // frames the roll stays put at an end
  };
  // A wait of 0 still waits one routine step (until the next frame).
  const Case cases[] = {{0.5f, 30}, {0.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    SetUp();
    auto* e = Spawn(std::string(R"({ "components": [ { "type": "Wiggle", "speed": 2, "range": [0, 0, 30],
                                  "waitBeforeTurn": )") + std::to_string(c.wait) + " } ] }");
    std::vector<float> roll;
    for (int f = 0; f < 120; ++f) {
      engine->Frame();
      roll.push_back(Roll(e));
    }
    EXPECT_LT(roll[0], -25);  // the first swing starts at -range
    // The swing (t = 2 per second) reaches +30 after 31 frames and rests there.
    int firstAtEnd = -1;
    for (size_t f = 0; f < roll.size(); ++f)
      if (roll[f] > 29.9f) {
        firstAtEnd = static_cast<int>(f);
        break;
      }
    ASSERT_GE(firstAtEnd, 0);
    int rest = 0;
    while (firstAtEnd + rest + 1 < 120 && std::abs(roll[static_cast<size_t>(firstAtEnd + rest + 1)] - 30) < 1e-3f) ++rest;
    EXPECT_NEAR(rest, c.restFrames, 1);
    EXPECT_LT(roll[static_cast<size_t>(firstAtEnd + rest + 1)], 30);  // and then swings back
  }
}

TEST_F(WiggleTest, StopsWhenDeactivatedOrItsPlaneIsGone) {
  auto* plane = Spawn(R"({ "components": [ { "type": "FlightModel", "forwardSpeed": 1, "turnSpeed": 1,
        "tiltSpeed": 1, "tiltReturnSpeed": 1, "tiltMax": 30 } ],
      "children": [ { "name": "Flap", "components": [ { "type": "Wiggle", "speed": 1, "range": [20, 0, 0] } ] } ] })");
  auto* flap = plane->FindChild("Flap");
  Seconds(0.2);
  engine->DestroyImmediate(plane->GetComponent<game::FlightModel>());
  engine->Frame();
  const glm::quat held = flap->transform().localRotation();
  Seconds(0.5);
  ExpectRotation(flap->transform().localRotation(), held);

  auto* lone = Spawn(R"({ "components": [ { "type": "Wiggle", "speed": 1, "range": [20, 0, 0] } ] })");
  engine->Frame();
  lone->GetComponent<game::Wiggle>()->Deactivate();
  const glm::quat stopped = lone->transform().localRotation();
  Seconds(0.5);
  ExpectRotation(lone->transform().localRotation(), stopped);
}

// A rudder stops when its plane breaks or when its own part comes off; a
// flap that is no part of its own swings on while its plane is whole.
TEST_F(WiggleTest, StopsWhenItsPlaneBreaksOrItsOwnPartComesOff) {
  for (const char* what : {"part comes off", "plane breaks"}) {
    SCOPED_TRACE(what);
    SetUp();
    auto* plane = Spawn(std::string(R"({ "name": "Plane", "components": [ )") + kBreakablePlane + R"( ],
        "children": [
          { "name": "Rudder", "components": [ )" + kPartBody + R"(,
              { "type": "Wiggle", "speed": 2, "range": [0, 20, 0] } ] },
          { "name": "Flap", "components": [ { "type": "Wiggle", "speed": 2, "range": [20, 0, 0] } ] } ] })");
    auto* model = plane->GetComponent<game::PlaneBehavioralModel>();
    model->SetPlaneAsOperatedByPlayer();  // its wreck stays
    auto* rudder = plane->FindChild("Rudder")->GetComponent<game::Wiggle>();
    auto* flap = plane->FindChild("Flap")->GetComponent<game::Wiggle>();
    engine->Frame();
    if (std::string(what) == "plane breaks")
      model->Crash(false);
    else
      rudder->entity().GetComponent<game::PlanePartBehavioralModel>()->PlanePartGainIndependence({0, 0, -10}, false);
    engine->Frame();
    EXPECT_FALSE(rudder->active);
    EXPECT_EQ(flap->active, std::string(what) == "part comes off");  // no part model: it counts as attached
  }
}

}  // namespace
