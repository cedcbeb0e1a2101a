/*
 * Drives the ambience through the sound manager and checks its track, its stored on/off setting
 * and its fade-out. Switching the setting and starting or stopping playback are separate calls,
 * which the tests make in pairs. A fade ends with the source paused and its volume back at the
 * default, so the next play starts at full level.
 */
#include "game/sound/SoundAmbience.h"

#include "tests/game/sound/SoundFixture.h"

namespace {

using namespace soundtest;
using SoundAmbienceTest = SoundFixture;

TEST_F(SoundAmbienceTest, StartsPausedAtItsDefaultVolumeAndPlaysWhenAsked) {
  Load();
  EXPECT_FALSE(ambience->isPlaying());
  EXPECT_NEAR(ambience->defaultAmbienceVolume, 0.7f, 1e-6f);
  manager->SetAmbienceTrack(game::SoundAmbience::ambienceId::menu);
  EXPECT_EQ(AmbienceSource().clip().name, "sound_test_menu");
  manager->SetAmbienceTrack(static_cast<game::SoundAmbience::ambienceId>(7));  // unknown: unchanged
  EXPECT_EQ(AmbienceSource().clip().name, "sound_test_menu");
  manager->PlayAmbience();
  EXPECT_TRUE(ambience->isPlaying());
  manager->PauseAmbience();
  EXPECT_FALSE(ambience->isPlaying());
}

TEST_F(SoundAmbienceTest, StoredMusicOffKeepsTheAmbienceSilentWhileEffectsPlay) {
  // The preference is written before Load, because the loaded scene takes its on/off state from
  // the store.
  store->SetInt("pref_ambience", 0);
  Load();
  EXPECT_FALSE(game::SoundAmbience::gameAmbience);
  engine->RunFrames(10);
  manager->PlayAmbience();
  manager->Play(game::SoundManager::soundId::collectableItem, 1);
  engine->Frame();
  EXPECT_FALSE(ambience->isPlaying());
  EXPECT_EQ(OneShots().size(), 1u);
}

TEST_F(SoundAmbienceTest, MusicOffFadesOutOnRealTimeAndLeavesTheSourcePausedAtDefaultVolume) {
  // The pass at time scale 0 shows that the fade does not depend on game time. SetUp is called
  // again in each pass so that Load starts from a new setup.
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    SetUp();
    Load();
    manager->PlayAmbience();
    engine->SetTimeScale(timeScale);
    ambience->SetAmbienceState(false);
    manager->PauseAmbienceWithFade();
    Seconds(0.3);
    EXPECT_TRUE(ambience->isPlaying());
    EXPECT_LT(AmbienceSource().volume(), 0.7f);
    Seconds(2);
    EXPECT_FALSE(ambience->isPlaying());
    EXPECT_TRUE(AmbienceSource().isPaused());
    EXPECT_NEAR(AmbienceSource().volume(), 0.7f, 1e-6f);
    // The fallback of -1 tells a stored 0 apart from a setting that was never written.
    EXPECT_EQ(store->GetInt("pref_ambience", -1), 0);
    ambience->SetAmbienceState(true);
    manager->PlayAmbience();  // switching music on plays it again
    EXPECT_TRUE(ambience->isPlaying());
  }
}

TEST_F(SoundAmbienceTest, SwitchingBackOnDuringAFadeCancelsTheFade) {
  Load();
  manager->PlayAmbience();
  // Music off, then all off, then all on, while the fade still runs (at multiplier 1 it is over after
  // about 0.45 s).
  ambience->SetAmbienceState(false);
  manager->PauseAmbienceWithFade();
  Seconds(0.1);
  manager->SetSoundState(false);
  manager->PauseAmbience();
  Seconds(0.1);
  // The fade is 0.2 s old here, and PauseAmbience has not ended it. If it were already over, the
  // rest of the test would prove nothing, hence the ASSERT.
  ASSERT_TRUE(ambience->fading());
  manager->SetSoundState(true);
  ambience->SetAmbienceState(true);
  manager->PlayAmbience();
  Seconds(3);
  EXPECT_TRUE(game::SoundAmbience::gameAmbience);
  EXPECT_TRUE(ambience->isPlaying());
  EXPECT_NEAR(AmbienceSource().volume(), 0.7f, 1e-6f);
  EXPECT_FALSE(ambience->fading());
}

TEST_F(SoundAmbienceTest, FadingOutAgainReplacesTheRunningFade) {
  Load();
  manager->PlayAmbience();
  manager->PauseAmbienceWithFade();
  Seconds(0.3);
  const float reached = AmbienceSource().volume();
  // The handle of the first fade is kept because the next call overwrites lastStartedRoutine.
  const auto first = ambience->lastStartedRoutine;
  manager->PauseAmbienceWithFade();
  EXPECT_FALSE(engine->routines().IsRunning(first));  // one fade at a time
  EXPECT_LE(AmbienceSource().volume(), reached);      // carries on from where it was, no jump
  Seconds(2.5);
  EXPECT_FALSE(ambience->isPlaying());
  // The volume returns to the default 0.7, not to the lower level at which the second fade began.
  EXPECT_NEAR(AmbienceSource().volume(), 0.7f, 1e-6f);
  EXPECT_FALSE(ambience->fading());
  ambience->CancelFadeOut();  // nothing running: harmless
}

}  // namespace
