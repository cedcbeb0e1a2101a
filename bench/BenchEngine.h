// The engine the game's benchmarks run on: headless, with physics, the null
// renderer, silent audio and every game component, and the scene given as text.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace bench {
std::unique_ptr<engine::Engine> MakeGameEngine(const std::string& sceneText);
}  // namespace bench
