/*
 * Forwards each logging call to the engine's debug channel at the matching level. Write is the
 * single path to the engine, so a change to how context is passed belongs there.
 */
#include "game/app/Debug.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace game {

namespace {
void Write(engine::DebugLevel level, const std::string& message, const engine::Entity* context) {
  // Stands in for the name when context is null, which is the default for callers.
  static const std::string none;
  engine::LogDebug(level, message, context ? context->name : none);
}
}  // namespace

void Debug::LogInfo(const std::string& message, const engine::Entity* context) {
  Write(engine::DebugLevel::Info, message, context);
}

void Debug::Log(const std::string& message, const engine::Entity* context) {
  Write(engine::DebugLevel::Log, message, context);
}

void Debug::LogWarning(const std::string& message, const engine::Entity* context) {
  Write(engine::DebugLevel::Warning, message, context);
}

void Debug::LogError(const std::string& message, const engine::Entity* context) {
  Write(engine::DebugLevel::Error, message, context);
}

// Only the text of what() is kept, and no entity is attached.
void Debug::LogException(const std::exception& e) { Write(engine::DebugLevel::Exception, e.what(), nullptr); }

}  // namespace game
