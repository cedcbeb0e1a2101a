// Registration of the sound manager, the ambience and the danger alert.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterSound(engine::Registry& registry);

}  // namespace game
