// Paces a windowed frame loop at the engine's target frame rate when vsync
// does not: a phone game that renders faster than it needs to only heats the
// device and drains its battery. Whether vsync holds the frames is measured,
// not assumed: the driver's swap interval, how fast frames come compared with
// the display, and how long the swap blocks. The loop sleeps (never spins)
// until each frame's deadline. Headless runs are never paced: the loop simply
// does not ask.
#pragma once

namespace engine {

class FramePacer {
 public:
  static constexpr int kSettleFrames = 10;         // start-up frames (shader builds, loads) not measured
  static constexpr int kWindowFrames = 30;         // frames a decision rests on
  static constexpr double kFasterThanDisplay = 0.85;  // intervals below this share of the refresh period: no vsync
  static constexpr double kBlockingSwap = 0.5;     // swaps blocking this share of the period: vsync paces
  static constexpr double kDefaultRefreshHz = 60;  // when the display does not say

  struct Frame {
    double now = 0;            // seconds on a monotonic clock, right after the swap
    double swapSeconds = 0;    // how long the swap took
    int swapInterval = 0;      // what the driver says it uses (0: no vsync)
    double refreshHz = 0;      // the display's, 0 when unknown
    int targetFrameRate = -1;  // the engine's; <= 0 means as fast as it goes
  };

  // After each presented frame: the seconds to sleep before starting the next
  // one (0 for none).
  double AfterFrame(const Frame& f);
  bool pacing() const { return pacing_; }

 private:
  bool pacing_ = false;
  bool started_ = false;
  int frames_ = 0;
  double last_ = 0;       // previous frame's `now`
  double deadline_ = 0;   // when the next frame is due, while pacing
  int fastFrames_ = 0;    // consecutive unpaced frames faster than the display
  int blockedSwaps_ = 0;  // consecutive paced frames whose swap blocked
};

}  // namespace engine
