/*
 * Checks that FollowPlayer finds the plane, takes its offset from it once and then moves its
 * entity towards the plane plus that offset. Build() spawns a small scene and fills the plane,
 * follower and follow pointers; tests that need other entities spawn or load their own scene and
 * may reuse those pointers. The frame in which a plane is found moves nothing, so a test lets that
 * frame pass before it measures movement. Expected positions are worked out by hand from the
 * offset {0, 50, -40} that the small scenes give.
 */
#include "game/camera/FollowPlayer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "game/flight/FlightModel.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerLocator.h"
#include "game/flight/PlayerPlane.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;
using Movement = game::DataTypes::FollowMovement;

// The player's plane (tagged "Player", standing still) below a player plane
// whose new game started it at (0, 30, 0), and a follower placed 50 above and
// 40 behind that start.
class FollowPlayerTest : public CameraFixture {
 protected:
  // The options are pasted as raw JSON members after a comma inside the FollowPlayer component, so
  // they must hold at least one member and must not end in a comma.
  void Build(const std::string& options) {
    Spawn(R"({ "id": "birth", "name": "Birthplace", "position": [0, 30, 0] },
        { "id": "player", "name": "Player",
          "components": [ { "type": "PlayerPlane", "modelBirthplace": "#birth", "descentSpeed": 1 } ],
          "children": [ { "name": "plane", "tag": "Player", "position": [0, 30, 0],
                          "components": [ { "type": "FlightModel", "tiltMax": 30 } ] } ] },
        { "name": "Follower", "position": [0, 80, -40], "components": [ { "type": "FollowPlayer", )" +
          options + " } ] }");
    // Set before the first frame runs, because the offset is taken in that frame: the follower's
    // {0, 80, -40} less this start gives {0, 50, -40}.
    engine->FindComponent<game::PlayerPlane>()->initialPosition = {0, 30, 0};
    plane = engine->Find("plane");
    follower = engine->Find("Follower");
    follow = follower->GetComponent<game::FollowPlayer>();
  }
  glm::vec3 At() const { return follower->transform().position(); }

  engine::Entity* plane = nullptr;
  engine::Entity* follower = nullptr;
  game::FollowPlayer* follow = nullptr;
};

TEST_F(FollowPlayerTest, TheFourMovementsCloseTheGapByTheirShareAtThirtyAndSixtyFramesASecond) {
  struct Case {
    const char* movement;
    double fps;
    float share;  // of the gap closed in one frame
    // Zero asks for an exact match, which fits Transform since it jumps straight to the target.
    float tolerance;
  };
  // Lerp closes lerpSpeed times the frame delta, 6 / 60 = 0.1 or 6 / 30 = 0.2 of the gap, so half
  // the frame rate doubles its share. SmoothDamp's share is not linear in the delta, hence 0.30
  // against 0.61.
  const Case cases[] = {
      {"Transform", 60, 1, 0},
      {"Transform", 30, 1, 0},
      {"Lerp", 60, 6.0f / 60, 1e-5f},  // lerpSpeed x smoothed frame delta
      {"Lerp", 30, 6.0f / 30, 1e-5f},
      {"LerpAffectedByPlayerBoost", 60, 6.0f / 60, 1e-5f},  // not boosting: divider 1
      {"LerpAffectedByPlayerBoost", 30, 6.0f / 30, 1e-5f},
      {"SmoothDamp", 60, 0.30f, 0.005f},
      {"SmoothDamp", 30, 0.61f, 0.005f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.movement) + " at " + std::to_string(c.fps));
    // Each case starts from the fixture's set-up again, because Build() spawns the same names
    // every time and looks its entities up by name.
    SetUp();
    Build(std::string(R"("followMovement": ")") + c.movement + R"(", "lerpSpeed": 6)");
    engine->Frame(1.0 / c.fps);  // finds the player, moves nothing yet
    EXPECT_EQ(follow->playerGameObject.Get(), plane);
    ExpectVec(follow->relPosition, {0, 50, -40}, 0);
    ExpectVec(At(), {0, 80, -40}, 0);

    // The gap is 10 along x alone, so x / 10 is the share closed and any change in y or z is an
    // error.
    plane->transform().SetPosition({10, 30, 0});
    engine->Frame(1.0 / c.fps);
    EXPECT_NEAR(At().x / 10, c.share, c.tolerance);
    EXPECT_EQ(At().y, 80);
    EXPECT_EQ(At().z, -40);
    // On towards the target, never past it.
    float last = At().x;
    // The slowest case, a share of 0.1, leaves 10 x 0.9^121, about 3e-5, after these frames, well
    // inside the 1e-3 checked below.
    for (int n = 0; n < 120; ++n) {
      engine->Frame(1.0 / c.fps);
      EXPECT_GE(At().x, last);
      EXPECT_LE(At().x, 10);
      last = At().x;
    }
    EXPECT_NEAR(last, 10, 1e-3f);
  }
}

TEST_F(FollowPlayerTest, SmoothDampIsOneCriticallyDampedStepFromRestEachFrame) {
  Build(R"("followMovement": "SmoothDamp")");
  engine->Frame();
  plane->transform().SetPosition({10, 30, 0});
  const double dt = 1.0 / 45;
  const float x = static_cast<float>(2 * dt / game::FollowPlayer::smoothTime);
  const float left = (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  engine->Frame(dt);
  EXPECT_NEAR(At().x, 10 - 10 * left, 1e-4f);
  engine->Frame(dt);  // no velocity kept: the same share of what is left again
  EXPECT_NEAR(At().x, 10 - 10 * left * left, 1e-4f);
  // Without game time x is 0 and the part left is 1, so a paused follower must hold its place
  // exactly although frames still run.
  engine->SetTimeScale(0);
  const float paused = At().x;
  engine->Frame(dt);
  EXPECT_EQ(At().x, paused);
}

TEST_F(FollowPlayerTest, TheBoostDividerReachesExactlyFourAndComesBackToExactlyOne) {
  for (double fps : {60.0, 30.0}) {
    SCOPED_TRACE(fps);
    SetUp();
    Build(R"("followMovement": "LerpAffectedByPlayerBoost", "lerpSpeed": 6)");
    auto* fm = plane->GetComponent<game::FlightModel>();
    Seconds(0.5, fps);
    EXPECT_EQ(follow->lerpSpeedCurentDivider, 1);
    // Called only after some frames have run, because a FlightModel's first frame clears its
    // latches. One call is enough: the boost lasts until FlightControlBoostEnd().
    fm->FlightControlBoost();
    Seconds(0.4, fps);
    // The divider climbs by 5 a second, so it stands at 3 here and needs (4 - 1) / 5 = 0.6 s for
    // the whole way.
    EXPECT_NEAR(follow->lerpSpeedCurentDivider, 1 + 5 * 0.4f, 1e-3f);
    Seconds(0.3, fps);  // 0.6 s of boost reach the largest divider
    EXPECT_EQ(follow->lerpSpeedCurentDivider, 4.0f);
    // The speed in use is lerpSpeed over the divider, 6 / 4 = 1.5, so the camera lags further
    // behind a boosting plane.
    EXPECT_EQ(follow->lerpSpeedCurrent, 1.5f);
    Seconds(1, fps);
    EXPECT_EQ(follow->lerpSpeedCurentDivider, 4.0f);

    fm->FlightControlBoostEnd();
    Seconds(1.5, fps);
    // The way back is slower, 1 a second: 4 - 1.5 = 2.5 by now.
    EXPECT_NEAR(follow->lerpSpeedCurentDivider, 4 - 1.5f, 1e-3f);
    Seconds(1.6, fps);  // 3 s back to the smallest
    // Compared exactly, since a divider that stopped near 1 would leave the follow speed slightly
    // off for good.
    EXPECT_EQ(follow->lerpSpeedCurentDivider, 1.0f);
    EXPECT_EQ(follow->lerpSpeedCurrent, 6.0f);
  }
}

TEST_F(FollowPlayerTest, TheStartHeightAndTheShiftFromOutsideMoveTheTarget) {
  Build(R"("followMovement": "Transform", "ignoreAxisY": true)");
  engine->Frame();
  plane->transform().SetPosition({5, 60, 7});  // still coming down to its flight level
  follow->SetAdditionalShift({1, 0, 2});
  engine->Frame();
  // x is 5 + 0 + 1 and z is 7 - 40 + 2. With ignoreAxisY the height comes from the start, 30 + 50
  // = 80, and not from the plane's current 60.
  ExpectVec(At(), {6, 80, -31}, 1e-5f);
  ExpectVec(follow->GetAdditionalShift(), {1, 0, 2}, 0);
}

// Only a "Player" below a player plane is the player; without one the
// follower stays and searches every frame, and its offset, once taken, holds
// for every later plane.
TEST_F(FollowPlayerTest, WithoutAPlayerItStaysAndSearchesAndTheFirstOffsetHolds) {
  // Each candidate lacks one condition: the entity named Player has the PlayerPlane but not the
  // tag, Marker has the tag but no parent, and Stray has the tag below a parent without a
  // PlayerPlane.
  Spawn(R"({ "id": "birth", "position": [0, 30, 0] },
      { "name": "Player", "components": [ { "type": "PlayerPlane", "modelBirthplace": "#birth", "descentSpeed": 1 } ] },
      { "name": "Marker", "tag": "Player", "position": [50, 30, 50] },
      { "name": "Holder", "children": [ { "name": "Stray", "tag": "Player", "position": [60, 30, 60] } ] },
      { "name": "Follower", "position": [0, 80, -40],
        "components": [ { "type": "FollowPlayer", "followMovement": "Transform" } ] })");
  engine::Entity* root = engine->Find("Player");
  root->GetComponent<game::PlayerPlane>()->initialPosition = {0, 30, 0};
  follower = engine->Find("Follower");
  follow = follower->GetComponent<game::FollowPlayer>();
  engine->RunFrames(5);
  EXPECT_FALSE(follow->playerGameObject);
  EXPECT_FALSE(follow->relPositionSet);
  ExpectVec(At(), {0, 80, -40}, 0);

  engine::Entity* first = engine->CreateEntity("plane", root);
  first->tag = "Player";
  first->transform().SetPosition({0, 30, 0});
  engine->Frame();  // found this frame, followed from the next
  EXPECT_EQ(follow->playerGameObject.Get(), first);
  // This plane has no FlightModel, which must not keep it from being found and followed.
  EXPECT_FALSE(follow->playerFlightModel);
  ExpectVec(follow->relPosition, {0, 50, -40}, 0);
  ExpectVec(At(), {0, 80, -40}, 0);
  first->transform().SetPosition({20, 30, 0});
  engine->Frame();
  ExpectVec(At(), {20, 80, -40}, 0);

  engine->DestroyImmediate(first);
  engine->RunFrames(3);
  // The handle reads empty once its entity is destroyed, which sends the follower back to
  // searching from where it stands.
  EXPECT_FALSE(follow->playerGameObject);
  ExpectVec(At(), {20, 80, -40}, 0);

  // The next plane starts somewhere else; the offset stays the first one.
  root->GetComponent<game::PlayerPlane>()->initialPosition = {100, 30, 100};
  engine::Entity* second = engine->CreateEntity("plane", root);
  second->tag = "Player";
  second->transform().SetPosition({100, 30, 100});
  engine->RunFrames(2);
  // An offset taken afresh would be {20, 80, -40} less {100, 30, 100}, that is {-80, 50, -140}.
  ExpectVec(follow->relPosition, {0, 50, -40}, 0);
  ExpectVec(At(), {100, 80, 60}, 0);
}

TEST_F(FollowPlayerTest, BadValuesAreRejectedAtLoad) {
  struct Case {
    const char* entities;
    const char* error;  // "" loads
  };
  // The Lerp movements are refused below a parent that is moved or turned, where local and world
  // positions differ, but load below one that is neither. SmoothDamp has no such limit and loads
  // even below a scaled parent.
  const Case cases[] = {
      {R"({ "components": [ { "type": "FollowPlayer", "lerpSpeed": -1 } ] })", "lerpSpeed must be finite and >= 0"},
      {R"({ "position": [0, 5, 0], "children": [ { "components": [
          { "type": "FollowPlayer", "followMovement": "Lerp" } ] } ] })",
       "a Lerp followMovement moves the local position"},
      {R"({ "rotation": [0, 90, 0], "children": [ { "components": [
          { "type": "FollowPlayer", "followMovement": "LerpAffectedByPlayerBoost" } ] } ] })",
       "a Lerp followMovement moves the local position"},
      {R"({ "children": [ { "components": [ { "type": "FollowPlayer", "followMovement": "Lerp" } ] } ] })", ""},
      {R"({ "scale": [2, 2, 2], "children": [ { "components": [
          { "type": "FollowPlayer", "followMovement": "SmoothDamp" } ] } ] })",
       ""},
      {R"({ "components": [ { "type": "FollowPlayer", "followMovement": "Sideways" } ] })", "Sideways"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entities);
    const std::string error = LoadError(c.entities);
    if (*c.error == 0) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find("test.json"), std::string::npos) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

// A respawn: the game manager re-initialises the locator's follower after the
// new plane exists, so the locator is on the new plane at the end of that very
// frame, and the camera rig has found it too; neither offset changes.
TEST_F(FollowPlayerTest, ARespawnsNewPlaneIsFollowedInItsOwnFrame) {
  engine->assets().AddDir(std::string(WINGOVER_TEST_DATA_DIR) + "/game");
  store->SetString("player_selected_plane_id", "flight_plane");
  // This selection is static and outlives a test, so it is cleared before the scene loads and
  // again at the end; otherwise a plane chosen in one test could carry over into another.
  game::Game::selectedPlayerPlaneID.clear();
  engine->LoadSceneNow("flight");
  Seconds(1);
  auto* gm = engine->FindComponent<game::GameManager>();
  game::FollowPlayer& locator = *gm->player->playerLocator->followPlayer.Get();
  game::FollowPlayer& rig = *gm->playerInput->cameraFollowPlayer.Get();
  const engine::Entity* old = &gm->playerInput->flightModel->entity();
  ASSERT_EQ(locator.playerGameObject.Get(), old);
  ASSERT_EQ(rig.playerGameObject.Get(), old);
  const glm::vec3 locatorOffset = locator.relPosition, rigOffset = rig.relPosition;

  gm->lastPlayerAlivePosition = {200, 30, -150};
  gm->lastPlayerAliveTurn = 90;
  gm->GameBegin(false);
  engine->Frame();
  const engine::Entity& fresh = gm->playerInput->flightModel->entity();
  EXPECT_EQ(locator.playerGameObject.Get(), &fresh);
  // Compared exactly: a locator that updated before the plane moved, or one frame late, would be
  // off by at least that frame's flight.
  EXPECT_EQ(gm->player->playerLocator->GetPosition(), fresh.transform().position());
  EXPECT_EQ(rig.playerGameObject.Get(), &fresh);
  EXPECT_EQ(locator.relPosition, locatorOffset);
  EXPECT_EQ(rig.relPosition, rigOffset);
  game::Game::selectedPlayerPlaneID.clear();
}

}  // namespace
