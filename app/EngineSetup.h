// Puts every engine layer into an Engine in the order they depend on each
// other. The executable and the game's scene tests start the same way.
#pragma once

#include <string>

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

namespace app {

struct EngineSetup {
  bool headless = true;
  // Headless, but draw with GL offscreen anyway (screenshots under SDL_VIDEODRIVER=offscreen).
  bool offscreenGl = false;
  std::string safeArea;  // "L,B,R,T", see --safe-area
  float renderScale = 0;  // see --render-scale; 0: the platform's default
  bool keepFrames = false;  // a window's last frame stays readable after its swap (--screenshot)
};

// Returns the renderer (null renderer when headless or when GL cannot start).
engine::Renderer* InstallEngineLayers(engine::Engine& engine, const EngineSetup& setup);

}  // namespace app
