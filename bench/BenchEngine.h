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

// A game scene of the player's side and one target drone ("#drone", 60 units
// ahead at the flight level 25): the game's pool and sound manager, the
// kestrel as the player's plane, its gun's cone `autoFireMaxAngle` degrees
// either side. `droneStarter` is the fields of the drone's AIPlaneStarter
// after its template; `more` adds entities (a leading comma each).
std::string PlayerAndDroneScene(float autoFireMaxAngle, const std::string& droneStarter = "",
                                const std::string& more = "");
}  // namespace bench
