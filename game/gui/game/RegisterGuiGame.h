// The in-game interface components, for the scene loader.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterGuiGame(engine::Registry& r);

}  // namespace game
