// The system's share sheet for an image: a hook the game calls.
#pragma once

#include <cstdint>

#include "engine/core/Subsystem.h"

namespace engine {

// Pixels the caller owns for the duration of the call: RGB, rows bottom up.
struct ImageToShare {
  int width = 0;
  int height = 0;
  const uint8_t* rgb = nullptr;
};

class ShareSheet : public Subsystem {
 public:
  virtual void Share(const ImageToShare& image) = 0;
};

}  // namespace engine
