// Registration of the generic motion and utility behaviours with the loader.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterBehaviours(engine::Registry& registry);

}  // namespace game
