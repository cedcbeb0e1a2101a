#include "game/progress/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Routines.h"
#include "engine/ui/UIImage.h"
#include "game/app/ScreenFader.h"
#include "game/flight/MissileLauncher.h"
#include "game/gui/game/HUD.h"
#include "game/gui/game/LifeIndicator.h"
#include "game/pool/Bullet.h"
#include "game/pool/Collectable.h"
#include "game/pool/Missile.h"
#include "game/pool/Parachute.h"
#include "game/sound/SoundAlert.h"
#include "tests/support/AIFixture.h"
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

// The respawn waits 2 scaled seconds: a paused game holds it back.
TEST_F(GameManagerTest, TheRespawnWaitsTwoScaledSecondsAndNoneWhilePaused) {
  Start("damage_plane");
  PastInvulnerability();
  Touch(&plane()->entity(), "CollisionObject");
  ASSERT_FALSE(Game::playerAlive);
  EXPECT_TRUE(gm->IsRespawning());
  engine->SetTimeScale(0);
  Seconds(5);
  EXPECT_FALSE(Game::playerAlive);
  engine->SetTimeScale(1);
  Seconds(1.95);
  EXPECT_FALSE(Game::playerAlive);
  Seconds(0.1);
  EXPECT_TRUE(Game::playerAlive);
  EXPECT_FALSE(gm->IsRespawning());
}

// The last life lost is the game over, in the trace too, until a continue:
// then the next plane comes 2 s later.
TEST_F(GameManagerTest, TheGameIsOverAfterTheLastLifeUntilAContinue) {
  Start("damage_plane");
  Game::lives = 1;
  PastInvulnerability();
  Touch(&plane()->entity(), "CollisionObject");
  nlohmann::json j;
  engine->BuildTraceLine(&j);
  EXPECT_TRUE(j["game"]["gameOver"].get<bool>());
  EXPECT_FALSE(j["game"]["respawning"].get<bool>());
  EXPECT_EQ(j["game"]["lives"], 0);
  Game::InitGameContinueValues();
  gm->DelayedGameBegin();
  EXPECT_FALSE(gm->IsGameOver());
  EXPECT_TRUE(gm->IsRespawning());
  Seconds(2.05);
  EXPECT_TRUE(Game::playerAlive);
  EXPECT_FALSE(gm->IsRespawning());
  EXPECT_EQ(Game::lives, 1);
}

// A parachute at the most lives the HUD shows leaves the lives as they are,
// yet counts and sounds.
TEST_F(GameManagerTest, AParachuteAtTheMostLivesStillCountsAndSounds) {
  Start("damage_plane");
  Seconds(0.2);  // past the sound manager's least gap between two parachute sounds
  const int most = static_cast<int>(gm->hud->lifeIndicator->lifeIndicatorItem.size());
  ASSERT_EQ(most, 5);  // the life row's length
  Game::lives = most;
  const int parachutes = Game::stats.parachutes;
  gm->ParachutePickUp();
  EXPECT_EQ(Game::lives, most);
  EXPECT_EQ(Game::stats.parachutes, parachutes + 1);
  EXPECT_EQ(Game::parachutes, 1);
  EXPECT_EQ(SoundsOf("parachute"), 1);
  nlohmann::json j;
  engine->BuildTraceLine(&j);
  EXPECT_EQ(j["pickups"]["parachutesCollected"], 1);
  EXPECT_EQ(j["pickups"]["gemsCollected"], 0);
}

// Ten requests sound the alert once; nine do not.
TEST_F(GameManagerTest, TheAlertSoundsOnEveryTenthRequest) {
  Start("damage_plane");
  const SoundAlert& alert = *gm->soundManager->soundAlert.Get();
  for (int n = 0; n < 9; ++n) gm->DangerAlertTrigger();
  EXPECT_FALSE(alert.isPlaying());
  gm->DangerAlertTrigger();
  EXPECT_TRUE(alert.isPlaying());
  EXPECT_EQ(gm->alertOpt, 10);
}

// After the last life, once the longest of the pooled kinds' timeouts has run
// (a missile's safe lifetime and its 5 s home), nothing that was in flight or
// dropped is in play: bullets, missiles, parachutes and gems.
TEST_F(GameManagerTest, AfterTheGameOverEverythingInPlayGoesHome) {
  Start("damage_plane");
  plane()->AdjustTurnManually(270);  // clear of the mast
  Seconds(0.5);
  engine::Entity* target = engine->CreateEntity("Target");
  target->transform().SetPosition({0, 30, 600});
  for (float x : {100.0f, -100.0f})
    ASSERT_TRUE(gm->missileLauncher->Fire({x, 30, 600}, glm::quat(1, 0, 0, 0), nullptr, target));
  pool->PullOutParachute()->EnterGameplay({0, 30, 400});
  pool->PullOutCollectable()->EnterGameplay(nullptr, {20, 30, 400});
  pool->PullOutBullet()->EnterGameplay({0, 30, 300}, glm::quat(1, 0, 0, 0), 0, 0, Bullet::BulletOwner::AI);
  Game::lives = 1;
  PastInvulnerability();
  Touch(&plane()->entity(), "CollisionObject");
  ASSERT_TRUE(gm->IsGameOver());
  const Missile& missile = *pool->pooledMissile[0].missile.Get();
  Seconds(missile.safeDestroyLifetime + Missile::exitGameplayTimeout + 0.1);
  EXPECT_EQ(InPlay(pool->pooledBullet), 0);
  EXPECT_EQ(InPlay(pool->pooledMissile), 0);
  EXPECT_EQ(InPlay(pool->pooledParachute), 0);
  EXPECT_EQ(InPlay(pool->pooledCollectable), 0);
  EXPECT_TRUE(gm->IsGameOver());
}

// With reduce flashing on, ten shot-downs in two seconds count ten kills,
// each at once, while the screen flashes at most three times in any second
// and at half its contrast (the flashes over the cap are skipped).
TEST_F(GameManagerTest, WithReduceFlashingABurstOfShotDownsCountsEveryKillAndFlashesAtMostThreeTimesASecond) {
  Start("damage_plane", 1, [&] { gm->SceneScreenFader()->SetReduceFlashing(true); });
  const ScreenFader& fader = *gm->SceneScreenFader();
  const engine::UIImage& image = *fader.image.Get();
  const int kills = Game::kills;
  float peak = 0;
  for (int frame = 0; frame < 150; ++frame) {
    if (frame % 12 == 0 && frame / 12 < 10) {
      gm->AIPlaneShotDown(slot(0));
      EXPECT_EQ(Game::kills, kills + frame / 12 + 1) << "counted at once";
    }
    engine->Frame();
    peak = std::max(peak, image.enabled() ? image.color.a : 0.0f);
    EXPECT_LE(fader.flashLimiter().FlashesInLastSecond(engine->time().realTime), 3);
  }
  EXPECT_GT(peak, 0.4f);
  EXPECT_LE(peak, 0.5f + 1e-6f);
  EXPECT_FALSE(image.enabled());
}

class GameManagerAITest : public testsupport::AISideTest {};

// The boss's health bar: -1 in the enemy phase and until the boss is in play,
// then the share of its hit points left (3 of 4 is 0.75, not 0); no share of
// no hit points.
TEST_F(GameManagerAITest, LevelProgressIsTheBossesShareOfHitPointsLeft) {
  Start();
  EXPECT_EQ(Game::levelPhase, Game::LevelPhase::enemyAIFight);
  EXPECT_FLOAT_EQ(gm->GetCurrentLevelProgress(), -1);
  Until(kEnemy1, true);
  Break(kEnemy1, true);
  ASSERT_EQ(Game::levelPhase, Game::LevelPhase::bossAIFight);
  EXPECT_FALSE(slot(kBoss).isPresent);
  EXPECT_FLOAT_EQ(gm->GetCurrentLevelProgress(), -1);
  Until(kBoss, true);
  PlaneSpecifics& specifics = *slot(kBoss).planeSpecifics.Get();
  PlaneBehavioralModel& model = *slot(kBoss).planeBehavioralModel.Get();
  specifics.hitpoints = 4;
  model.hitpoints = 3;
  EXPECT_FLOAT_EQ(gm->GetCurrentLevelProgress(), 0.75f);
  specifics.hitpoints = 0;
  EXPECT_FLOAT_EQ(gm->GetCurrentLevelProgress(), -1);
}

// The level-5 boss's kill counts after the level rose: the first of the last
// level's kills; the shot-down flashes the screen white.
TEST_F(GameManagerAITest, TheFifthBossesKillCountsInTheLastLevel) {
  Start(nullptr, 1, [] { Game::level = 5; });
  Game::level = 5;
  Game::levelPhase = Game::LevelPhase::bossAIFight;
  slot(kBoss).CreateAfterTimeout();
  Until(kBoss, true);
  const int kills = Game::kills;
  Break(kBoss, true);
  EXPECT_EQ(Game::level, 6);
  EXPECT_EQ(Game::kills, kills + 1);
  EXPECT_EQ(Game::killsInLastLevel, 1);
  const engine::UIImage& flash = *gm->SceneScreenFader()->image.Get();
  EXPECT_TRUE(flash.enabled());
  EXPECT_EQ(flash.color, ScreenFader::white);
}

}  // namespace
}  // namespace game
