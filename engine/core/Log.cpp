#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void LogError(const std::string& message) { std::fprintf(stderr, "wingover: %s\n", message.c_str()); }
void LogInfo(const std::string& message) { std::fprintf(stderr, "wingover: %s\n", message.c_str()); }

}  // namespace engine
