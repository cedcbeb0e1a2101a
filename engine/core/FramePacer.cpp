#include "engine/core/FramePacer.h"

namespace engine {

double FramePacer::AfterFrame(const Frame& f) {
  const double interval = started_ ? f.now - last_ : 0;
  started_ = true;
  last_ = f.now;
  ++frames_;
  if (f.targetFrameRate <= 0) {
    pacing_ = false;
    fastFrames_ = 0;
    return 0;
  }
  if (frames_ <= kSettleFrames) return 0;
  const double period = 1.0 / f.targetFrameRate;
  const double refresh = 1.0 / (f.refreshHz > 0 ? f.refreshHz : kDefaultRefreshHz);
  if (!pacing_) {
    // The driver's own word, or frames coming faster than a display that
    // waited for its refresh could show them.
    fastFrames_ = interval < kFasterThanDisplay * refresh ? fastFrames_ + 1 : 0;
    if (f.swapInterval != 0 && fastFrames_ < kWindowFrames) return 0;
    pacing_ = true;
    blockedSwaps_ = 0;
    deadline_ = f.now;
  } else {
    // Swaps that block for most of the frame: vsync holds the frames after all.
    blockedSwaps_ = f.swapSeconds > kBlockingSwap * period ? blockedSwaps_ + 1 : 0;
    if (f.swapInterval != 0 && blockedSwaps_ >= kWindowFrames) {
      pacing_ = false;
      fastFrames_ = 0;
      return 0;
    }
  }
  deadline_ += period;
  // A frame late by less than a period is made up by the next sleeps; after a
  // longer stall the schedule starts again from now, so no burst follows it.
  if (deadline_ < f.now - period) deadline_ = f.now;
  return deadline_ > f.now ? deadline_ - f.now : 0;
}

}  // namespace engine
