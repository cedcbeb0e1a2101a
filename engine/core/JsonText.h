// Reading a data file's text as JSON without letting any of the library's
// exceptions escape: every loader gets the line, the column and the reason.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Parses `text` into `out`. Returns "" on success, else where and why it is not
// valid JSON ("line 3, column 14: number overflow parsing '1e999'"); a number
// too large for a double counts as invalid, as does any other parser error.
std::string ParseJson(const std::string& text, nlohmann::json& out);

// A value as a message may quote it: its JSON text, broken UTF-8 replaced,
// cut to a short excerpt.
std::string ShowJson(const nlohmann::json& value, size_t maxBytes = 40);

}  // namespace engine
