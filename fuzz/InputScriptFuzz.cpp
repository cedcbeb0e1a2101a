// The --input-script format. A std::runtime_error naming the line is the
// expected answer to a bad script; its message must stay short and printable.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    engine::InputScript::Parse(text, "fuzz.txt");
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    // File, line and a bounded excerpt of the bad token: never the raw input.
    for (char c : message)
      if (c == '\0' || c == '\n' || c == '\x1b') std::abort();
    if (message.size() > 300) std::abort();
  }
  return 0;
}
