// Messages for the person running the game: stderr, one line each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The debug channel: the game's own notes for its developers (its Debug
// facade writes here). Silent unless WINGOVER_DEBUG_LOG=1, then one line each
// on stderr; a sink, when one is installed (tests), hears every message either way.
enum class DebugLevel { Info, Log, Warning, Error, Exception };
struct DebugMessage {
  DebugLevel level = DebugLevel::Log;
  std::string text;
  std::string context;  // the entity it concerns, by name; "" for none
};
class DebugSink {
 public:
  virtual ~DebugSink() = default;
  virtual void Write(const DebugMessage& message) = 0;
};
// Costs a look at the environment and nothing else while nobody listens.
void LogDebug(DebugLevel level, const std::string& message, const std::string& context = std::string());
// The sink that hears the channel from now on (null: none); returns the one before.
DebugSink* SetDebugSink(DebugSink* sink);
const char* DebugLevelName(DebugLevel level);

void LogError(const std::string& message);
void LogInfo(const std::string& message);

// Text from a file or a flag, fit to quote in a message: at most `maxBytes`
// of it, control bytes and broken UTF-8 written as \xNN, the rest of a longer
// text counted instead of printed. Quoted in '...' unless `quoted` is false.
inline constexpr size_t kExcerptBytes = 48;
std::string Excerpt(std::string_view text, bool quoted = true, size_t maxBytes = kExcerptBytes);

}  // namespace engine
