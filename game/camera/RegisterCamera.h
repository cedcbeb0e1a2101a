// The camera and screen-effect components, for the scene loader.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterCamera(engine::Registry& r);

}  // namespace game
