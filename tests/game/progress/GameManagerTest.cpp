#include "game/progress/GameManager.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Routines.h"
#include "tests/support/DamageFixture.h"

namespace game {
namespace {

class GameManagerTest : public damagetest::DamageTest {};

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

// The player's plane breaks: the death is counted once, as a crash or a
// shot-down; the crash sounds and the engine fades; with lives left the next
// plane comes 2 s later, where and as the last one was lost, and blinks.
TEST_F(GameManagerTest, ALostPlaneComesBackTwoSecondsLaterWhereAndAsItBroke) {
  for (bool shotDown : {false, true}) {
    SCOPED_TRACE(shotDown ? "shot down" : "crashed");
    Start("damage_plane");
    const engine::Handle<FlightModel> lost = plane();
    PlaneBehavioralModel& m = *gm->playerInput->planeBehavioralModel.Get();
    m.hitpoints = 1;
    PastInvulnerability();
    lost->FlightControlTurnLeft(false);
    Seconds(0.5);
    const Stats before = Game::stats;
    Touch(&lost->entity(), shotDown ? "BulletAI" : "CollisionObject");
    engine->Frame();
    const PlaneBreakRecord record = *m.record;
    ASSERT_TRUE(record.planeBroken);
    EXPECT_FALSE(Game::playerAlive);
    EXPECT_EQ(Game::lives, 2);
    EXPECT_EQ(Game::stats.deathsByShotdown - before.deathsByShotdown, shotDown ? 1 : 0);
    EXPECT_EQ(Game::stats.deathsByCrash - before.deathsByCrash, shotDown ? 0 : 1);
    EXPECT_EQ(SoundsOf("crash"), 1);
    // A shot-down plane goes up in debris and a fireball.
    EXPECT_EQ(InPlay(pool->pooledDebris), shotDown ? 10 : 0);
    EXPECT_EQ(InPlay(pool->pooledExplosionParticle), shotDown ? 1 : 0);
    const PlaneEngineSound& sound = *gm->soundManager->playerPlaneEngineSound.Get();
    EXPECT_TRUE(engine->routines().IsRunning(sound.lastStartedRoutine));  // fading out
    Seconds(1.9);
    EXPECT_EQ(plane(), lost.Get());  // the wreck until the next life
    EXPECT_EQ(Game::lives, 2);
    Seconds(0.15);
    ASSERT_NE(plane(), nullptr);
    EXPECT_FALSE(lost);
    EXPECT_TRUE(Game::playerAlive);
    EXPECT_EQ(gm->lastPlayerAlivePosition, record.lastKnownPositionBeforeCrash);
    EXPECT_FLOAT_EQ(gm->lastPlayerAliveTurn, record.lastKnownTurnBeforeCrash);
    EXPECT_FLOAT_EQ(plane()->GetCurrentTurn(), record.lastKnownTurnBeforeCrash);
    EXPECT_LT(glm::distance(plane()->GetPosition(), record.lastKnownPositionBeforeCrash), 2.0f);
    EXPECT_TRUE(gm->playerInput->planeBehavioralModel->IsPlaneInvulnerable());
    EXPECT_TRUE(gm->playerInput->planeBehavioralModel->IsPlaneOperatedByPlayer());
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_EQ(Game::stats.deathsByShotdown + Game::stats.deathsByCrash,
              before.deathsByShotdown + before.deathsByCrash + 1);  // reported once
    EXPECT_EQ(SoundsOf("crash"), 1);
  }
}

TEST_F(GameManagerTest, TheLastLifeLostLeavesTheWreckAndNoNextPlane) {
  Start("damage_plane");
  Game::lives = 1;
  const engine::Handle<FlightModel> lost = plane();
  PastInvulnerability();
  Touch(&lost->entity(), "CollisionObject");
  Seconds(3);
  EXPECT_EQ(Game::lives, 0);
  EXPECT_FALSE(Game::playerAlive);
  EXPECT_EQ(plane(), lost.Get());
  EXPECT_TRUE(gm->HasLastLive());
}

}  // namespace
}  // namespace game
