#include "engine/core/JsonText.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Builds nothing: only notes where the parser gave up and why.
struct ErrorFinder : nlohmann::json_sax<Json> {
  size_t position = 0;
  size_t tokenSize = 0;
  std::string reason;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t pos, const std::string& lastToken, const nlohmann::detail::exception& ex) override {
    position = pos;
    tokenSize = lastToken.size();
    reason = ex.what();
    return false;
  }
};

// The library's text without its "[json.exception.kind.N] " prefix and the
// position it repeats.
std::string Reason(std::string what) {
  if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
    what.erase(0, close + 2);
  if (what.rfind("parse error at line ", 0) == 0)
    if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
  return what;
}

}  // namespace

std::string ParseJson(const std::string& text, Json& out) {
  try {
    out = Json::parse(text);
    return "";
  } catch (const Json::exception& first) {
    ErrorFinder finder;
    finder.reason = first.what();
    finder.position = text.size();
    Json::sax_parse(text, &finder);
    // The parser stands just past the token it could not take: point at where
    // that token starts, or just past the end when the text stops short.
    const size_t back = std::max<size_t>(finder.tokenSize, 1);
    size_t at = finder.position > back ? finder.position - back : 0;
    if (finder.position > text.size()) at = text.size();
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    // The reason quotes the text it stopped at: keep it short and printable.
    std::string reason = Excerpt(Reason(finder.reason), false, 160);
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
  }
}

std::string ShowJson(const Json& value, size_t maxBytes) {
  return Excerpt(value.dump(-1, ' ', false, Json::error_handler_t::replace), false, maxBytes);
}

}  // namespace engine
