// Rich-text markup and UTF-8: parsing, colours, upper-casing and decoding must
// take any bytes, and decoding must always move on.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static std::vector<engine::TextRun> runs;
  engine::RichText::Parse(text, glm::vec4(1), 32, runs);
  engine::RichText::ParseColor(text);
  engine::ToUpperLatin(text);
  for (size_t i = 0; i < text.size();) {
    const size_t before = i;
    engine::DecodeUtf8(text, i);
    if (i <= before || i > text.size()) std::abort();
  }
  return 0;
}
