// Starts a flight in the game scene until the game manager and the player
// plane take over game begin: loads the game state, instantiates the selected
// plane from the catalogue under this entity and hands it to the PlayerInput.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class PlayerPlaneStarter : public engine::Component {
 public:
  float heading = 0;  // degrees, the new plane's first heading

  void OnCreate() override;
  void OnStart() override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
