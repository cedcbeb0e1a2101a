// Registration of the sound manager, the ambience, the danger alert and the engine sounds.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterSound(engine::Registry& registry);

}  // namespace game
