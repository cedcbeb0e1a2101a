/*
 * Registers the component and loads the start-up scene by its fixed name.
 */
#include "game/app/App.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace game {

void App::Register(engine::Registry& r) { r.Register<App>("App"); }

void App::InitScene(engine::Engine& engine) { engine.LoadScene(initSceneName); }

}  // namespace game
