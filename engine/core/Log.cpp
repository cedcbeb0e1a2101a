#include "engine/core/Log.h"

#include <cstdint>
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

namespace {

// Length of the well-formed UTF-8 sequence at `i` that is safe to print (no C1
// control characters), or 0.
size_t PrintableUtf8(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  if (n == 0 || lead > 0xF4 || i + n > s.size()) return 0;
  uint32_t cp = lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0xA0) return 0;
  return n;
}

}  // namespace

std::string Excerpt(std::string_view text, bool quoted, size_t maxBytes) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  if (quoted) out += '\'';
  size_t i = 0;
  while (i < text.size() && i < maxBytes) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
      ++i;
    } else if (size_t n = c >= 0x80 ? PrintableUtf8(text, i) : 0; n && i + n <= maxBytes) {
      out.append(text.substr(i, n));
      i += n;
    } else if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (n) {
      break;  // a whole character that does not fit
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
    }
  }
  if (quoted) out += '\'';
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace engine
