// Begins the game scene until the game scene manager takes over: on creation
// it resets the game values (the start-up has read the stored state), and
// before its first frame it eases the world's bend in, has the game manager
// begin a new game and starts the game's ambience.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class GameManager;
class MaterialManager;

class PlayerPlaneStarter : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  engine::Handle<MaterialManager> materialManager;  // in the game scene until the application manager carries it

  void OnCreate() override;
  void OnStart() override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
