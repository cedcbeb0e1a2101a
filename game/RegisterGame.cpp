#include "game/RegisterGame.h"

#include "engine/core/Registry.h"
#include "game/camera/RegisterCamera.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerPlaneStarter.h"
#include "game/flight/SimpleFollowCamera.h"
#include "game/pool/RegisterPool.h"
#include "game/progress/DataTypes.h"
#include "game/progress/Game.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/PlaneDefinitions.h"

namespace game {

namespace {
// The game's state is static by design (it outlives scene loads); so is its store.
engine::PreferenceStore* store = nullptr;
}  // namespace

void RegisterComponents(engine::Registry& r) {
  DataTypes::Register(r);
  Game::Register(r);
  LevelDefinitions::Register(r);
  PlaneDefinitions::Register(r);
  FlightModel::Register(r);
  PlayerInput::Register(r);
  PlayerPlaneStarter::Register(r);
  SimpleFollowCamera::Register(r);
  RegisterSoundBehavioursPool(r);
  RegisterCamera(r);
}

void SetPreferenceStore(engine::PreferenceStore* s) { store = s; }
engine::PreferenceStore* GetPreferenceStore() { return store; }

std::string StartScene() { return "game"; }

}  // namespace game
