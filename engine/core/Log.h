// Messages for the person running the game: stderr, one line each.
#pragma once

#include <string>

namespace engine {

void LogError(const std::string& message);
void LogInfo(const std::string& message);

}  // namespace engine
