// How many shots a ground weapon let off in the current frame, for the trace:
// kept with the frame it counts, so a frame without shots reads 0 without a reset.
#pragma once

#include <cstdint>

namespace game {

struct FrameShots {
  uint64_t frame = 0;  // the frame the count belongs to
  int count = 0;

  void Count(uint64_t now) {
    count = frame == now ? count + 1 : 1;
    frame = now;
  }
  int In(uint64_t now) const { return frame == now ? count : 0; }
};

}  // namespace game
