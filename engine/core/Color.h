// Colours written as text, in data files and in the interface's markup alike:
// "#RRGGBB", "#RRGGBBAA" (hex digits of either case) or a colour name.
#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

// Red, green, blue and alpha in 0..1; nothing when the text is no colour.
std::optional<glm::vec4> ParseColor(std::string_view text);

}  // namespace engine
