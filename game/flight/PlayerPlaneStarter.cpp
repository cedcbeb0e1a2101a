#include "game/flight/PlayerPlaneStarter.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlayerInput.h"
#include "game/progress/Game.h"
#include "game/progress/PlaneDefinitions.h"

namespace game {

namespace {

const char* PhaseName(Game::LevelPhase p) {
  switch (p) {
    case Game::LevelPhase::unset: return "unset";
    case Game::LevelPhase::enemyAIFight: return "enemyAIFight";
    case Game::LevelPhase::bossAIFight: return "bossAIFight";
  }
  return "";
}

void WriteGameTrace(void* out) {
  nlohmann::json& j = *static_cast<nlohmann::json*>(out);
  j["level"] = Game::level;
  j["levelPhase"] = PhaseName(Game::levelPhase);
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
  Game::Init();
  Game::InitNewGameValues();
  engine().AddTraceSection("game", WriteGameTrace, this);
}

void PlayerPlaneStarter::OnStart() {
  PlaneDefinitions* catalogue = engine().FindComponent<PlaneDefinitions>();
  if (!catalogue) return;
  const std::string id = Game::GetSelectedPlayerPlaneID();
  const engine::Template* model = catalogue->GetPlaneModelByID(id);
  if (!model) {
    // A stored selection the catalogue no longer has: fly the default plane.
    engine::LogError("selected plane \"" + id + "\" is not in the catalogue; flying " + Game::defaultPlaneID);
    model = catalogue->GetPlaneModelByID(Game::defaultPlaneID);
    if (!model) return;
  }
  engine::Entity* plane = engine().Instantiate(*model, transform().position(), transform().rotation(), &entity());
  if (FlightModel* fm = plane->GetComponentInChildren<FlightModel>()) fm->AdjustTurnManually(heading);
  Game::playerAlive = true;
  if (PlayerInput* input = entity().GetComponentInParent<PlayerInput>()) input->Init();
}

void PlayerPlaneStarter::Register(engine::Registry& r) {
  r.Register<PlayerPlaneStarter>("PlayerPlaneStarter").Field("heading", &PlayerPlaneStarter::heading);
}

}  // namespace game
