// Registration of the world's components (tiles, structures, atmosphere,
// light and decorations) with the loader.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterWorld(engine::Registry& registry);

}  // namespace game
