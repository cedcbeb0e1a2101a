#include "engine/core/FramePacer.h"

#include <gtest/gtest.h>

namespace {

// A frame loop on a made-up clock: each frame works `work` seconds, then its
// swap takes what the display makes it take, then the loop sleeps as told.
struct Loop {
  engine::FramePacer pacer;
  double now = 0;
  double slept = 0;
  int swapInterval = 0;
  double vsyncHz = 0;  // > 0: the swap waits for the display's next refresh
  int target = 60;

  // Runs n frames; returns their rate.
  double Run(int n, double work) {
    const double start = now;
    for (int i = 0; i < n; ++i) {
      now += work;
      double swap = 0.0005;
      if (vsyncHz > 0) {
        const double period = 1.0 / vsyncHz;
        const double next = (static_cast<long long>(now / period) + 1) * period;
        swap = next - now;
      }
      now += swap;
      const double sleep = pacer.AfterFrame({now, swap, swapInterval, 60, target});
      EXPECT_GE(sleep, 0);
      slept += sleep;
      now += sleep;
    }
    return n / (now - start);
  }
};

TEST(FramePacerTest, HoldsTheTargetRateWhenNothingElseDoes) {
  struct Case {
    const char* name;
    int swapInterval;
  };
  // The driver says no vsync; or it says vsync but frames still race.
  for (const Case& c : {Case{"interval 0", 0}, Case{"interval 1 that does not hold", 1}}) {
    SCOPED_TRACE(c.name);
    Loop loop;
    loop.swapInterval = c.swapInterval;
    loop.Run(60, 0.002);
    EXPECT_TRUE(loop.pacer.pacing());
    EXPECT_NEAR(loop.Run(600, 0.002), 60, 0.5);
    EXPECT_GT(loop.slept, 5.0) << "slept most of the time instead of drawing";
  }
}

TEST(FramePacerTest, LeavesVsyncAloneAndHeadlessUnpaced) {
  Loop vsync;
  vsync.swapInterval = 1;
  vsync.vsyncHz = 60;
  EXPECT_NEAR(vsync.Run(600, 0.002), 60, 0.5);
  EXPECT_FALSE(vsync.pacer.pacing());
  EXPECT_EQ(vsync.slept, 0);

  Loop unlimited;  // targetFrameRate -1: as fast as it goes
  unlimited.target = -1;
  EXPECT_GT(unlimited.Run(300, 0.002), 300);
  EXPECT_EQ(unlimited.slept, 0);
}

TEST(FramePacerTest, StopsWhenVsyncTurnsOutToHoldTheFrames) {
  Loop loop;
  loop.swapInterval = 1;
  loop.Run(100, 0.001);
  ASSERT_TRUE(loop.pacer.pacing());
  // The display now waits for its refresh (a compositor came up). Its clock
  // and ours drift apart, so the swap comes to block for most of a frame.
  loop.vsyncHz = 59.9;
  loop.Run(1200, 0.001);
  EXPECT_FALSE(loop.pacer.pacing());
  const double slept = loop.slept;
  EXPECT_NEAR(loop.Run(300, 0.001), 59.9, 0.5);
  EXPECT_EQ(loop.slept, slept);
}

TEST(FramePacerTest, ASlowFrameNeitherShiftsTheRateNorBringsABurst) {
  Loop loop;
  loop.Run(100, 0.002);
  ASSERT_TRUE(loop.pacer.pacing());
  loop.Run(1, 0.010);  // late by less than a period: made up by the next sleeps
  EXPECT_NEAR(loop.Run(300, 0.002), 60, 0.5);
  loop.Run(1, 0.200);  // a long stall
  // The frames after it come at the target rate, not as fast as possible.
  const double before = loop.now;
  loop.Run(5, 0.002);
  EXPECT_NEAR((loop.now - before) / 5, 1.0 / 60, 0.002);
}

}  // namespace
