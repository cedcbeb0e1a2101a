/*
 * Connects the game to the engine: makes its component types known, holds two launch settings and
 * starts a run in a chosen scene. RegisterComponents has to come before scenes or templates that
 * use those types are built. The store pointer and the new-game level sit in file-level variables,
 * written by the setters and read by the getters, so they last across scene loads and are shared
 * by every engine in the process. BeginRun loads the scene last, once the state it relies on has
 * been set up.
 */
#include "game/RegisterGame.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/ai/AICannonNoFireZoneSwitch.h"
#include "game/ai/AICannonOperator.h"
#include "game/ai/AIMissileLauncherOperator.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneCannon.h"
#include "game/ai/AIPlaneCruise.h"
#include "game/ai/AIPlaneManager.h"
#include "game/ai/AIPlaneCycle.h"
#include "game/ai/AIPlaneMissileLauncher.h"
#include "game/ai/AIPredictCollision.h"
#include "game/ai/AIPredictCollisionSection.h"
#include "game/ai/AIPlaneBirthPlaceholder.h"
#include "game/ai/Birthplace.h"
#include "game/app/App.h"
#include "game/app/AppManager.h"
#include "game/app/RegisterApp.h"
#include "game/camera/RegisterCamera.h"
#include "game/flight/Cannon.h"
#include "game/flight/FlightModel.h"
#include "game/flight/MissileLauncher.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerCannon.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerLocator.h"
#include "game/flight/PlayerPlane.h"
#include "game/gui/game/RegisterGuiGame.h"
#include "game/gui/menu/RegisterMenu.h"
#include "game/pool/RegisterPool.h"
#include "game/progress/DataTypes.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/PlaneDefinitions.h"
#include "game/world/RegisterWorld.h"

namespace game {

namespace {
// The game's state is static by design (it outlives scene loads); so is its store.
engine::PreferenceStore* store = nullptr;
// A launch setting of the run, like the store.
int newGameLevel = 1;
}  // namespace

void RegisterComponents(engine::Registry& r) {
  DataTypes::Register(r);
  Game::Register(r);
  LevelDefinitions::Register(r);
  PlaneDefinitions::Register(r);
  GameManager::Register(r);
  FlightModel::Register(r);
  PlayerInput::Register(r);
  PlayerPlane::Register(r);
  Player::Register(r);
  PlayerLocator::Register(r);
  PlaneSpecifics::Register(r);
  PlaneBehavioralModel::Register(r);
  PlanePartBehavioralModel::Register(r);
  PlayerCannon::Register(r);
  Cannon::Register(r);
  MissileLauncher::Register(r);
  AIPlaneManager::Register(r);
  AIPlane::Register(r);
  AIPlaneCycle::Register(r);
  AIPlaneCruise::Register(r);
  AIPredictCollision::Register(r);
  AIPredictCollisionSection::Register(r);
  AIPlaneCannon::Register(r);
  AIPlaneMissileLauncher::Register(r);
  Birthplace::Register(r);
  AIPlaneBirthPlaceholder::Register(r);
  AICannonOperator::Register(r);
  AIMissileLauncherOperator::Register(r);
  AICannonNoFireZoneSwitch::Register(r);
  RegisterSoundBehavioursPool(r);
  RegisterCamera(r);
  RegisterApp(r);
  RegisterWorld(r);
  RegisterGuiGame(r);
  RegisterMenu(r);
}

// Keeps only the pointer: the caller owns the store and must keep it alive while it is set. Until
// a store is set, or after null is passed, GetPreferenceStore returns null.
void SetPreferenceStore(engine::PreferenceStore* s) { store = s; }
engine::PreferenceStore* GetPreferenceStore() { return store; }

std::string StartScene() { return App::initSceneName; }

// Any scene but StartScene() gets the App Manager and Game::Init first, so both are in place when
// LoadSceneNow brings the scene in. For StartScene() the block is skipped, since that scene does
// this work itself and it would otherwise be done twice.
void BeginRun(engine::Engine& engine, const std::string& scene) {
  if (scene != StartScene()) {
    // What the start-up scene would have done first: the App Manager, and the
    // game's stored state.
    engine.Instantiate(AppManager::templateName)->name = AppManager::entityName;
    Game::Init();
  }
  engine.LoadSceneNow(scene);
}

// Stored as given, with no range check; 1 until set.
void SetNewGameLevel(int level) { newGameLevel = level; }
int NewGameLevel() { return newGameLevel; }

}  // namespace game
