// The player's side of the game scene that outlives each plane: it holds the
// player's locator and cannon, starts the cannon for every new plane and
// reports the death when the current plane breaks.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class GameManager;
class PlayerCannon;
class PlayerLocator;

class Player : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  engine::Handle<PlayerLocator> playerLocator;
  engine::Handle<PlayerCannon> playerCannon;

  // At every game begin, after the player input has picked up the new plane.
  void Init();

  void OnUpdate() override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
