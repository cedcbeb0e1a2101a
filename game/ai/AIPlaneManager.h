// Owns the list of every AI plane slot of the game scene; the player's gun and
// the sound manager go through it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class AIPlane;

class AIPlaneManager : public engine::Component {
 public:
  std::vector<engine::Handle<AIPlane>> aiPlanes;  // every slot, in the designer's order (the gun scans it in order)

  static void Register(engine::Registry& registry);
};

}  // namespace game
