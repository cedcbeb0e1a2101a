// Registration of the pool, its nine pooled kinds, the one-shot effects' entry
// point, the generic behaviours and the sound components with the loader.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterPool(engine::Registry& registry);
// The pool, the behaviours and the sound components together.
void RegisterSoundBehavioursPool(engine::Registry& registry);

}  // namespace game
