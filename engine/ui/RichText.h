// The markup the game's texts carry: <color=NAME>, <color=#RRGGBB[AA]> ... </color>
// and <size=N> ... </size>, nested, read without regard to case because whole
// texts are upper-cased. Anything else in angle brackets (an unknown tag, a bad
// value, a closing tag with nothing open) shows as typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct TextRun {
  std::string text;  // UTF-8
  glm::vec4 color{1};
  float size = 0;
  bool colored = false;  // the colour comes from a tag (a fade of the text's own colour keeps its hue)
  bool operator==(const TextRun&) const = default;
};

namespace RichText {

// The runs of `text` into `out` (its earlier contents are reused, not kept);
// consecutive characters of one style form one run.
void Parse(std::string_view text, const glm::vec4& baseColor, float baseSize, std::vector<TextRun>& out);
// "#RRGGBB", "#RRGGBBAA" or a colour name, any case.
std::optional<glm::vec4> ParseColor(std::string_view value);

}  // namespace RichText

// Upper-cases Latin letters (ASCII, Latin-1 and Latin Extended-A); everything
// else, Chinese included, is left as it is. Invalid UTF-8 bytes are kept.
std::string ToUpperLatin(std::string_view text);

// Next code point of UTF-8 text at `i` (advanced past it); U+FFFD for a bad byte.
uint32_t DecodeUtf8(std::string_view text, size_t& i);

}  // namespace engine
