#include "game/sound/SoundAlert.h"

#include "tests/game/sound/SoundFixture.h"

namespace {

using namespace soundtest;
using SoundAlertTest = SoundFixture;

engine::AudioSource& Source(game::SoundAlert* a) { return *a->audioSrcAlert; }

TEST_F(SoundAlertTest, ASingleTriggerPlaysOnePass) {
  Load();
  alert->Trigger();
  EXPECT_TRUE(alert->isPlaying());
  engine->Frame();
  EXPECT_FALSE(Source(alert).loop());  // no trigger within the window: this pass is the last
  Seconds(0.35);                       // the clip is 0.3 s
  EXPECT_FALSE(alert->isPlaying());
  EXPECT_EQ(device->Calls(Call::Play).size(), 1u);
}

TEST_F(SoundAlertTest, ASteadyStreamLoopsWithoutAGapAndWindsDownAfterIt) {
  Load();
  // Every tenth frame, as the game manager passes on a close missile's requests.
  for (int f = 0; f < 120; ++f) {
    if (f % 10 == 0) alert->Trigger();
    engine->Frame();
    if (f > 10) {
      ASSERT_TRUE(alert->isPlaying()) << "frame " << f;
      ASSERT_TRUE(Source(alert).loop()) << "frame " << f;
    }
  }
  EXPECT_EQ(device->Calls(Call::Play).size(), 1u);
  // The last trigger came 10 frames ago: the window (0.18 s) closes at frame 11.
  int framesUntilLoopOff = 0;
  while (Source(alert).loop() && framesUntilLoopOff < 60) {
    engine->Frame();
    ++framesUntilLoopOff;
  }
  EXPECT_NEAR(framesUntilLoopOff, 1, 1);
  Seconds(0.35);
  EXPECT_FALSE(alert->isPlaying());
}

TEST_F(SoundAlertTest, PauseEndsTheLoopAndTakesNoTriggers) {
  Load();
  for (int f = 0; f < 30; ++f) {
    if (f % 10 == 0) alert->Trigger();
    engine->Frame();
  }
  ASSERT_TRUE(Source(alert).loop());
  engine->SetTimeScale(0);
  for (int f = 0; f < 60; ++f) {
    if (f % 10 == 0) alert->Trigger();  // a parked missile keeps asking
    engine->Frame();
    EXPECT_FALSE(Source(alert).loop()) << "frame " << f;
  }
  EXPECT_FALSE(alert->isPlaying());  // the pass ended and nothing restarted it
  EXPECT_EQ(device->Calls(Call::Play).size(), 1u);
}

TEST_F(SoundAlertTest, StopSilencesAtOnceAndSoundOffNeverStartsIt) {
  Load();
  alert->Trigger();
  engine->Frame();
  alert->Stop();
  EXPECT_FALSE(alert->isPlaying());
  alert->Stop();  // not playing: nothing to do

  manager->SetSoundState(false);
  alert->Trigger();
  engine->Frame();
  EXPECT_FALSE(alert->isPlaying());
  EXPECT_EQ(device->Calls(Call::Play).size(), 1u);
}

}  // namespace
