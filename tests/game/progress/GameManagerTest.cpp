#include "game/progress/GameManager.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "tests/support/PlayerSideFixture.h"

namespace game {
namespace {

class GameManagerTest : public testsupport::PlayerSideTest {};

// A new game resets the game values, counts a game and begins a life: the
// plane, the player input and cannon picking it up, its engine started.
TEST_F(GameManagerTest, ANewGameBeginsWithFreshValuesAndAFlyingPlane) {
  Start("weapons_plane_double", 1, [] {
    Game::lives = 1;
    Game::kills = 7;
    Game::playerAlive = false;
  });
  EXPECT_EQ(Game::lives, 3);
  EXPECT_EQ(Game::kills, 0);
  EXPECT_TRUE(Game::playerAlive);
  EXPECT_EQ(Game::stats.games, 1);
  EXPECT_EQ(store->GetInt("stats_games"), 1);
  EXPECT_TRUE(Game::statsGameplayTimeMeasuring);
  ASSERT_NE(plane(), nullptr);
  EXPECT_EQ(gm->playerInput->planeSpecifics->entity().name, "weapons_plane_double");
  EXPECT_EQ(gm->playerInput->directionViewportShiftRatio, gm->playerInput->planeSpecifics->directionViewportShiftRatio);
  EXPECT_FLOAT_EQ(cannon().bulletFrequency, 0.2f);
  const PlaneEngineSound& sound = *gm->soundManager->playerPlaneEngineSound.Get();
  EXPECT_TRUE(sound.isPlaying());
  EXPECT_EQ(sound.audioSource->clip().name, "planePropellerLowerPitch");

  // A respawn counts no game and leaves one plane, the new one.
  gm->GameBegin(false);
  EXPECT_EQ(Game::stats.games, 1);
  EXPECT_EQ(gm->playerInput->entity().GetComponentsInChildren<FlightModel>().size(), 1u);
  EXPECT_EQ(gm->playerInput->flightModel.Get(), plane());
}

}  // namespace
}  // namespace game
