#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

void LogError(const std::string& message) { std::fprintf(stderr, "wingover: %s\n", message.c_str()); }
void LogInfo(const std::string& message) { std::fprintf(stderr, "wingover: %s\n", message.c_str()); }

namespace {
// The one listener a test may install; the game thread is the only caller.
DebugSink*& Sink() {
  static DebugSink* sink = nullptr;
  return sink;
}
}  // namespace

const char* DebugLevelName(DebugLevel level) {
  switch (level) {
    case DebugLevel::Info: return "info";
    case DebugLevel::Log: return "log";
    case DebugLevel::Warning: return "warning";
    case DebugLevel::Error: return "error";
    case DebugLevel::Exception: return "exception";
  }
  return "log";
}

DebugSink* SetDebugSink(DebugSink* sink) {
  DebugSink* before = Sink();
  Sink() = sink;
  return before;
}

void LogDebug(DebugLevel level, const std::string& message, const std::string& context) {
  // Read at each message, so a test (or a debugger) can switch it at any time;
  // the game writes a handful of these in a whole game.
  const char* env = std::getenv("WINGOVER_DEBUG_LOG");
  const bool echo = env && std::strcmp(env, "1") == 0;
  DebugSink* sink = Sink();
  if (!echo && !sink) return;
  if (echo) {
    if (context.empty())
      std::fprintf(stderr, "wingover: debug %s: %s\n", DebugLevelName(level), message.c_str());
    else
      std::fprintf(stderr, "wingover: debug %s: %s (%s)\n", DebugLevelName(level), message.c_str(), context.c_str());
  }
  if (sink) sink->Write({level, message, context});
}

}  // namespace engine
