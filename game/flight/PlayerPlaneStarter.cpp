#include "game/flight/PlayerPlaneStarter.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/world/MaterialManager.h"

namespace game {

namespace {

void WriteGameTrace(void* out) {
  nlohmann::json& j = *static_cast<nlohmann::json*>(out);
  j["level"] = Game::level;
  j["levelPhase"] = LevelPhaseName(Game::levelPhase);
  j["lives"] = Game::lives;
  j["kills"] = Game::kills;
  j["killsInLastLevel"] = Game::killsInLastLevel;
  j["continues"] = Game::continues;
  j["playerAlive"] = Game::playerAlive;
  j["credits"] = Game::playerAssets.credits;
  j["selectedPlayerPlaneID"] = Game::selectedPlayerPlaneID;
}

}  // namespace

void PlayerPlaneStarter::OnCreate() {
  Game::InitNewGameValues();
  engine().AddTraceSection("game", WriteGameTrace, this);
}

void PlayerPlaneStarter::OnStart() {
  if (MaterialManager* m = materialManager.Get()) m->LerpToCurve();
  if (GameManager* gm = gameManager.Get()) gm->GameBegin(true);
}

void PlayerPlaneStarter::Register(engine::Registry& r) {
  r.Register<PlayerPlaneStarter>("PlayerPlaneStarter")
      .Field("gameManager", &PlayerPlaneStarter::gameManager)
      .Field("materialManager", &PlayerPlaneStarter::materialManager);
}

}  // namespace game
