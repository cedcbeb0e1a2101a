#include "game/behaviours/TurnToPlayer.h"

#include <cmath>

#include "game/flight/PlayerLocator.h"
#include "tests/game/behaviours/BehaviourFixture.h"
#include "tests/support/PlayerSideFixture.h"

namespace {

using namespace behaviourtest;
using TurnToPlayerTest = BehaviourFixture;

bool Finite(const glm::quat& q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

TEST_F(TurnToPlayerTest, TurnsWithinItsSectorAndHoldsOutsideIt) {
  struct Case {
    const char* name;
    float maxDeltaAngle;
    glm::vec3 player;
    float expectedYaw;  // after turning with factor 1 (turnSpeed 60 at 60 frames per second)
  };
  // Created heading 30 degrees, so that keeping the heading is not the same as turning to no rotation.
  const Case cases[] = {
      {"inside 45", 45, {100, 30, 100}, 45 - 1e-3f},  // height does not count
      {"outside 45", 45, {100, 0, 0}, 30},            // 60 degrees off the creation heading: stays
      {"no limit", 0, {-100, 0, 0}, -90},
      {"straight above", 0, {0, 50, 0}, 30},  // no horizontal direction: keeps its heading, finite
      {"on top", 0, {0, 0, 0}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto* e = Spawn(R"({ "rotation": [0, 30, 0], "components": [ { "type": "TurnToPlayer", "turnSpeed": 60, "maxDeltaAngle": )" +
                    std::to_string(c.maxDeltaAngle) + " } ] }");
    auto* ttp = e->GetComponent<game::TurnToPlayer>();
    engine->Frame();
    ttp->TurnTowards(c.player);
    ASSERT_TRUE(Finite(e->transform().rotation()));
    ExpectRotation(e->transform().rotation(), Euler(0, c.expectedYaw, 0), 1e-3f);
  }
}

TEST_F(TurnToPlayerTest, EasesTowardsThePlayerAtTurnSpeedOnGameTime) {
  auto* e = Spawn(R"({ "components": [ { "type": "TurnToPlayer", "turnSpeed": 6 } ] })");
  auto* ttp = e->GetComponent<game::TurnToPlayer>();
  engine->Frame();
  ttp->TurnTowards({100, 0, 0});  // factor 0.1 of the way per frame
  const float first = glm::degrees(2 * std::acos(std::min(1.0f, std::abs(e->transform().rotation().w))));
  EXPECT_GT(first, 5);
  EXPECT_LT(first, 15);
  for (int f = 0; f < 120; ++f) {
    engine->Frame();
    ttp->TurnTowards({100, 0, 0});
  }
  ExpectRotation(e->transform().rotation(), Euler(0, 90, 0));
  engine->SetTimeScale(0);
  engine->Frame();
  ttp->TurnTowards({-100, 0, 0});  // paused: no turning
  ExpectRotation(e->transform().rotation(), Euler(0, 90, 0));
}

// In a game scene it follows the player locator by itself, every frame.
class TurnToPlayerInTheGame : public testsupport::PlayerSideTest {};

TEST_F(TurnToPlayerInTheGame, FollowsThePlayerLocator) {
  Start();
  engine::Entity* gun = engine->CreateEntity("Ground gun");
  gun->transform().SetPosition({100, 0, 0});
  auto* ttp = gun->AddComponent<game::TurnToPlayer>();
  ttp->gameManager = gm;
  ttp->turnSpeed = 60;
  engine->RunFrames(2);
  ExpectRotation(gun->transform().rotation(), Euler(0, -90, 0), 1e-3f);  // the locator stands at (0, 30, 0)
  gm->player->playerLocator->transform().SetPosition({100, 30, 100});
  engine->RunFrames(2);
  ExpectRotation(gun->transform().rotation(), Euler(0, 0, 0), 1e-3f);
}

}  // namespace
