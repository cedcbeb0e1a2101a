// A --replay file. A std::runtime_error naming the file is the expected answer
// to a damaged or foreign one.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    engine::Replay::Parse(text, "fuzz.replay");
  } catch (const std::runtime_error&) {
  }
  return 0;
}
