// Owns the list of every AI plane slot of the game scene; the player's gun and
// the sound manager go through it. Writes the slots to the trace.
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

  void OnCreate() override;

  static void Register(engine::Registry& registry);

 private:
  void WriteTrace(void* json) const;
};

}  // namespace game
