#include "game/flight/Player.h"

#include "engine/core/Registry.h"
#include "game/flight/PlayerCannon.h"
#include "game/flight/PlayerLocator.h"
#include "game/progress/GameManager.h"

namespace game {

void Player::Init() {
  if (PlayerCannon* c = playerCannon.Get()) c->Init();
}

void Player::Register(engine::Registry& r) {
  r.Register<Player>("Player")
      .Field("gameManager", &Player::gameManager)
      .Field("playerLocator", &Player::playerLocator)
      .Field("playerCannon", &Player::playerCannon);
}

}  // namespace game
