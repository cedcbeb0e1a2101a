// The application shell's components and the two interface state machines
// they drive, for the scene loader.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterApp(engine::Registry& r);

}  // namespace game
