// The game's logging facade: every message of the game goes through here. It
// writes to the engine's debug channel, which stays silent unless
// WINGOVER_DEBUG_LOG=1 asks for it, so by default nothing reaches any output;
// callers still compose their messages, so this is the one switch.
#pragma once

#include <exception>
#include <string>

namespace engine {
class Entity;
}

namespace game {

class Debug {
 public:
  Debug() = delete;

  // `context` is the entity the message concerns; the game passes none.
  static void LogInfo(const std::string& message, const engine::Entity* context = nullptr);
  static void Log(const std::string& message, const engine::Entity* context = nullptr);
  static void LogWarning(const std::string& message, const engine::Entity* context = nullptr);
  static void LogError(const std::string& message, const engine::Entity* context = nullptr);
  static void LogException(const std::exception& e);
};

}  // namespace game
