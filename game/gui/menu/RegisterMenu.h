// The menu interface's component types.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterMenu(engine::Registry& r);

}  // namespace game
