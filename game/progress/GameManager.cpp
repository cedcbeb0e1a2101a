#include "game/progress/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/ai/AIPlaneManager.h"
#include "game/camera/FollowPlayer.h"
#include "game/flight/Cannon.h"
#include "game/flight/MissileLauncher.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerLocator.h"
#include "game/flight/PlayerPlane.h"
#include "game/pool/GameIndependents.h"
#include "game/pool/GameObjectPool.h"
#include "game/progress/Game.h"
#include "game/progress/LevelDefinitions.h"
#include "game/sound/SoundManager.h"

namespace game {

void GameManager::GameBegin(bool completelyNewCampaign) {
  if (completelyNewCampaign) {
    Game::InitNewGameValues();
    Game::StatsAddGame();
  } else if (PlayerPlane* pp = playerPlane.Get()) {
    // Before the new model, so that the searches below find only the new plane.
    pp->DestroyModel();
  }

  Game::playerAlive = true;
  Game::StatsGameplayTimeStartMeasuring(engine().time().realTime);
  if (PlayerPlane* pp = playerPlane.Get())
    pp->InstantiateModel(completelyNewCampaign, lastPlayerAlivePosition, lastPlayerAliveTurn);
  // After the new model, not before it: the locator finds the new plane now
  // and is on it at the end of this frame, for everything that aims at the player.
  if (!completelyNewCampaign) {
    const Player* p = player.Get();
    const PlayerLocator* locator = p ? p->playerLocator.Get() : nullptr;
    if (FollowPlayer* follow = locator ? locator->followPlayer.Get() : nullptr) follow->Init();
  }
  PlayerInput* input = playerInput.Get();
  if (input) input->Init();
  if (Player* p = player.Get()) p->Init();
  SoundManager* sound = soundManager.Get();
  const PlaneSpecifics* specifics = input ? input->planeSpecifics.Get() : nullptr;
  if (sound && specifics) {
    sound->SetPlayerPlaneEngineSoundClip(specifics->engineSound);
    sound->PlayPlayerPlaneEngineSound();
  }
}

void GameManager::Register(engine::Registry& r) {
  r.Register<GameManager>("GameManager")
      .Field("gameIndependents", &GameManager::gameIndependents)
      .Field("cannon", &GameManager::cannon)
      .Field("missileLauncher", &GameManager::missileLauncher)
      .Field("gameObjectPool", &GameManager::gameObjectPool)
      .Field("levelDefinitions", &GameManager::levelDefinitions)
      .Field("aiPlaneManager", &GameManager::aiPlaneManager)
      .Field("soundManager", &GameManager::soundManager)
      .Field("player", &GameManager::player)
      .Field("playerPlane", &GameManager::playerPlane)
      .Field("playerInput", &GameManager::playerInput);
}

}  // namespace game
