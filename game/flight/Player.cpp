/*
 * Hands each game start on to the cannon and watches the current plane for breakage. The plane is
 * looked up through the game manager's player input on each update and not stored here, so a
 * replacement plane needs no rewiring.
 */
#include "game/flight/Player.h"

#include "engine/core/Registry.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlayerCannon.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerLocator.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"

namespace game {

void Player::Init() {
  if (PlayerCannon* c = playerCannon.Get()) c->Init();
}

void Player::OnUpdate() {
  // PlayerDead clears playerAlive, so each death is reported once.
  if (!Game::playerAlive) return;
  GameManager* gm = gameManager.Get();
  const PlayerInput* input = gm ? gm->playerInput.Get() : nullptr;
  const PlaneBehavioralModel* model = input ? input->planeBehavioralModel.Get() : nullptr;
  // Any missing link above leaves model null, so gm can't be null here.
  if (model && model->IsPlaneBroken()) gm->PlayerDead(model->HasPlaneBeenShotDown());
}

void Player::Register(engine::Registry& r) {
  r.Register<Player>("Player")
      .Field("gameManager", &Player::gameManager)
      .Field("playerLocator", &Player::playerLocator)
      .Field("playerCannon", &Player::playerCannon);
}

}  // namespace game
