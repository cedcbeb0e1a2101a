/*
 * Steps an engine until its splash screen reports the end, and checks that the configured seconds
 * are counted in real time, whatever the time scale.
 */
#include "engine/platform/SplashScreen.h"

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(SplashScreen, FinishesAfterItsRealSecondsAndAtOnceByDefault) {
  struct Case {
    double seconds;
    float timeScale;
    int finishedInFrame;  // 0: before the first frame
  };
  // At 60 frames a second 0.5 s end in frame 30, even with time scale 0, and 2 s in frame 120.
  for (const Case& c : {Case{0, 1, 0}, Case{0.5, 1, 30}, Case{0.5, 0, 30}, Case{2, 1, 120}}) {
    SCOPED_TRACE(c.seconds);
    auto engine = testsupport::MakeEngine();
    engine->SetTimeScale(c.timeScale);
    engine::PlatformConfig config;
    config.splashSeconds = c.seconds;
    engine::SplashScreen* splash = engine::RegisterPlatform(*engine, config).splash;
    ASSERT_EQ(engine->GetSubsystem<engine::SplashScreen>(), splash);
    int frame = 0;
    while (!splash->isFinished() && frame < 500) {
      engine->Frame();
      ++frame;
    }
    EXPECT_EQ(frame, c.finishedInFrame);
    engine->Frame();
    EXPECT_TRUE(splash->isFinished()) << "and stays so";
  }
}

}  // namespace
