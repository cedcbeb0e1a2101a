/*
 * Turns colour text into four floats by reading pairs of hex digits after a '#', or else by
 * looking the whole text up in a fixed table of names, and yields nothing for text that fits
 * neither.
 */
#include "engine/core/Color.h"

#include <cctype>
#include <cstdint>

namespace engine {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // tolower needs a value in the range of unsigned char; a plain negative char would be undefined
  // behaviour.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

struct NamedColor {
  const char* name;
  uint32_t rgb;
};
constexpr NamedColor kNamedColors[] = {
    {"black", 0x000000},  {"white", 0xFFFFFF},  {"red", 0xFF0000},     {"green", 0x008000},
    {"blue", 0x0000FF},   {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF},    {"aqua", 0x00FFFF},
    {"magenta", 0xFF00FF}, {"fuchsia", 0xFF00FF}, {"grey", 0x808080},  {"gray", 0x808080},
    {"orange", 0xFFA500}, {"purple", 0x800080}, {"brown", 0xA52A2A},   {"lime", 0x00FF00},
    {"navy", 0x000080},   {"olive", 0x808000},  {"silver", 0xC0C0C0},  {"teal", 0x008080},
    {"maroon", 0x800000}, {"lightblue", 0xADD8E6}, {"darkblue", 0x0000A0},
};

}  // namespace

std::optional<glm::vec4> ParseColor(std::string_view v) {
  if (!v.empty() && v[0] == '#') {
    // The lengths count the '#': 1 + 6 or 1 + 8.
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    float c[4] = {0, 0, 0, 1};
    for (size_t k = 1; k + 1 < v.size(); k += 2) {
      const int hi = HexDigit(v[k]), lo = HexDigit(v[k + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // k runs 1, 3, 5, 7, so k / 2 gives channels 0 to 3. "#FF8000" yields 1, 128/255 and 0, with
      // alpha left at 1.
      c[k / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return glm::vec4(c[0], c[1], c[2], c[3]);
  }
  for (const auto& n : kNamedColors)
    if (EqualsNoCase(v, n.name))
      return glm::vec4(static_cast<float>((n.rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((n.rgb >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(n.rgb & 0xFF) / 255.0f, 1);
  return std::nullopt;
}

}  // namespace engine
