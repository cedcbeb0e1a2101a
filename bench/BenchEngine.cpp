/*
 * Builds the engines that benchmarks run on: a named scene, a game at a chosen level flown by the
 * autopilot, or a small scene put together as text. The first two own a preference store in
 * memory, which is made known to the game before the engine starts and withdrawn after the engine
 * is gone. The text scene skips that store and the normal start of a run, and is instead built,
 * given its physics settings and handed to its engine here. The remaining helpers hold planes in
 * place or run frames until a plane has come.
 */
#include "bench/BenchEngine.h"

#include <cstdlib>

#include "app/AutoPilot.h"
#include "app/EngineSetup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RegisterRender.h"
#include "game/RegisterGame.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneManager.h"
#include "game/gui/game/TutorialManager.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlayerInput.h"
#include "game/progress/GameManager.h"

namespace bench {

std::unique_ptr<engine::PreferenceStore> ReturningPlayersStore() {
  auto prefs = std::make_unique<engine::PreferenceStore>();  // in memory
  prefs->SetInt(game::TutorialManager::prefKey, 1);
  return prefs;
}

// The order matters: the store is set before anything of the game can read it, and the component
// types are registered before BeginRun names the scene that uses them.
SceneRun::SceneRun(const std::string& scene, bool gl) {
  // SDL reads this variable when its video starts, so it has to be set before the layers are
  // installed. The last argument replaces a value already there, and the setting stays for the
  // rest of the process.
  if (gl) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  prefs = ReturningPlayersStore();
  game::SetPreferenceStore(prefs.get());
  engine::EngineConfig config;
  config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  engine = std::make_unique<engine::Engine>(config);
  app::EngineSetup setup;
  setup.offscreenGl = gl;
  renderer = app::InstallEngineLayers(*engine, setup);
  game::RegisterComponents(engine->registry());
  game::BeginRun(*engine, scene);
}

// The engine goes first, while the store is still set, so that whatever its teardown reads or
// saves finds a live store. The pointer is cleared before the members are destroyed, and with them
// the store it points to.
SceneRun::~SceneRun() {
  engine.reset();
  game::SetPreferenceStore(nullptr);
}

// The level is set before BeginRun, so that the first frame begins the game there. The autopilot
// works through the engine's input subsystem and is added only if there is one.
DemoPilotAtLevel::DemoPilotAtLevel(int level) {
  prefs = ReturningPlayersStore();
  game::SetPreferenceStore(prefs.get());
  game::SetNewGameLevel(level);
  engine::EngineConfig config;
  config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  engine = std::make_unique<engine::Engine>(config);
  app::InstallEngineLayers(*engine, app::EngineSetup{});
  game::RegisterComponents(engine->registry());
  if (auto* input = engine->GetSubsystem<engine::Input>())
    engine->AddSubsystem(std::make_unique<app::AutoPilot>(*input, 1));
  game::BeginRun(*engine, "game");
  engine->Frame();  // the game begins
  // A borrowed pointer into the engine's scene, not to be used once the engine is gone. The
  // methods below follow it without a null check.
  gm = engine->FindComponent<game::GameManager>();
}

// The new game level is kept outside the engine and would outlive it, so it is put back to 1 for
// the next run in this process.
DemoPilotAtLevel::~DemoPilotAtLevel() {
  engine.reset();
  game::SetNewGameLevel(1);
  game::SetPreferenceStore(nullptr);
}

game::AIPlaneManager& DemoPilotAtLevel::manager() const { return *gm->aiPlaneManager.Get(); }

// A slot stays in the list while its plane is away, so the count comes from asking the slots and
// not from the list's size.
int DemoPilotAtLevel::Present() const {
  int n = 0;
  for (const auto& h : manager().aiPlanes) n += h->IsPresent() ? 1 : 0;
  return n;
}

// The AI planes present are stopped in either case; still decides only whether the player's plane
// is stopped too. Both settings are made on the models in the air at the time, so a plane that
// comes later is not held until the next call.
void DemoPilotAtLevel::Hold(bool still) const {
  if (game::PlaneBehavioralModel* m = gm->playerInput->planeBehavioralModel.Get()) m->invulnerable = true;
  if (still)
    if (game::FlightModel* p = gm->playerInput->flightModel.Get()) p->AdjustModelForwardSpeed(0);
  for (const auto& h : manager().aiPlanes) {
    if (!h->IsPresent()) continue;
    if (game::FlightModel* fm = h->flightModel.Get()) fm->AdjustModelForwardSpeed(0);
    if (game::PlaneBehavioralModel* m = h->planeBehavioralModel.Get()) m->invulnerable = true;
  }
}

// Takes scene text instead of a scene name and draws nothing, since the render backend is the null
// one. The registrations come before the build, which has to find the component types the text
// names.
std::unique_ptr<engine::Engine> MakeGameEngine(const std::string& sceneText) {
  engine::EngineConfig c;
  c.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  auto e = std::make_unique<engine::Engine>(c);
  engine::RegisterPhysics(*e);
  engine::RenderConfig rc;
  rc.backend = engine::RenderBackend::Null;
  engine::RegisterRender(*e, rc);
  engine::RegisterAudio(*e, true);
  game::RegisterComponents(e->registry());
  const auto roots = engine::SceneLoader::BuildSceneFromText(*e, sceneText, "bench.json");
  // The text's physics section (gravity, layer collisions) takes effect as a
  // loaded scene's does when it becomes current.
  if (auto* physics = e->GetSubsystem<engine::PhysicsWorld>()) physics->OnSceneUnloading(*e);
  // The build only returns the root entities; the engine takes them over here, after the physics
  // settings are in force.
  for (engine::Entity* root : roots) e->Adopt(root);
  return e;
}

// The arguments are pasted into the JSON as they are. slotFields follows the slot's last field and
// more follows the last entity, so each must be empty or start with a comma, as in ', "field": 1'.
// The angle is written by std::to_string with six decimals, 5 becoming 5.000000, and must be
// finite to stay valid JSON.
std::string PlayerAndEnemyScene(float autoFireMaxAngle, const std::string& enemy, const std::string& slotFields,
                                const std::string& more) {
  // The raw string breaks off inside the quotes to let the name in: for an enemy named x the list
  // reads ["template:x"].
  std::string level = R"({ "enemiesSimultaneously": 1, "enemyAIPlanePrefabs": ["template:)" + enemy + R"("] })";
  std::string levels;
  // Six equal levels, so that the same single enemy is sent whichever of them is played. The comma
  // goes before each entry but the first, as JSON allows none at the end.
  for (int n = 0; n < 6; ++n) levels += (n ? ", " : "") + level;
  return std::string(R"({ "layers": ["Debris", "Plane", "Plane Part", "enemy AI Plane Part", "AI Plane Cycle", "Bullet",
    "Collision Predict"],
  "physics": { "layerCollisions": [["Debris", "Debris", false], ["Plane", "Plane Part", false],
    ["Plane", "enemy AI Plane Part", false], ["AI Plane Cycle", "Default", false], ["AI Plane Cycle", "Debris", false],
    ["AI Plane Cycle", "Plane", false], ["AI Plane Cycle", "Plane Part", false],
    ["AI Plane Cycle", "enemy AI Plane Part", false], ["AI Plane Cycle", "AI Plane Cycle", false],
    ["Bullet", "AI Plane Cycle", false], ["Collision Predict", "Bullet", false],
    ["Collision Predict", "enemy AI Plane Part", false], ["Collision Predict", "Collision Predict", false],
    ["Collision Predict", "AI Plane Cycle", false]] },
  "entities": [
  { "name": "Camera", "tag": "MainCamera" },
  { "id": "app", "name": "App Manager", "components": [
    { "type": "AppManager", "planeDefinitions": "#app/PlaneDefinitions" }, { "type": "PlaneDefinitions", "planes": [
    { "readableName": "Kestrel", "model": "template:plane_01_kestrel", "publicInPlaneSelectPanel": true } ] } ] },
  { "id": "defs", "name": "Definitions", "components": [
    { "type": "LevelDefinitions", "levels": [ )") + levels + R"( ] } ] },
  { "id": "gm", "name": "Game Manager", "components": [
    { "type": "GameManager", "gameObjectPool": "#pool/GameObjectPool", "levelDefinitions": "#defs/LevelDefinitions",
      "aiPlaneManager": "#gm/AIPlaneManager", "soundManager": "#sound/SoundManager", "player": "#player/Player",
      "playerPlane": "#player/PlayerPlane", "playerInput": "#player/PlayerInput" },
    { "type": "Cannon", "gameManager": "#gm/GameManager" },
    { "type": "MissileLauncher", "gameManager": "#gm/GameManager" },
    { "type": "AIPlaneManager", "gameManager": "#gm/GameManager", "levelDefinitions": "#defs/LevelDefinitions",
      "aiPlanes": [ "#enemy/AIPlane" ] },
    { "type": "SceneManagerGame", "gameManager": "#gm/GameManager", "soundManager": "#sound/SoundManager" } ] },
  { "template": "object_pool", "id": "pool", "components": [ { "type": "GameObjectPool", "gameManager": "#gm/GameManager" } ] },
  { "template": "sound_manager", "id": "sound", "components": [ { "type": "SoundManager", "gameManager": "#gm/GameManager",
    "playerPlaneEngineSound": "#engine/PlaneEngineSound" } ] },
  { "id": "birthplace", "position": [0, 25, 0] },
  { "id": "locator", "position": [0, 25, 0], "components": [ { "type": "PlayerLocator" } ] },
  { "id": "player", "name": "Player", "components": [
    { "type": "PlayerInput", "gameManager": "#gm/GameManager", "inputEnableDelay": 1000000 },
    { "type": "Player", "gameManager": "#gm/GameManager", "playerLocator": "#locator/PlayerLocator",
      "playerCannon": "#gun/PlayerCannon" },
    { "type": "PlayerPlane", "gameManager": "#gm/GameManager", "modelBirthplace": "#birthplace", "descentSpeed": 1 } ],
    "children": [
      { "template": "engine_sound", "id": "engine" },
      { "id": "gun", "components": [
        { "type": "PlayerCannon", "gameManager": "#gm/GameManager", "cannon": "#gun/Cannon", "autoFireMaxAngle": )" +
         std::to_string(autoFireMaxAngle) + R"(,
          "autoFireMaxDistance": 130, "autoFireCannonSpread": 1.5 },
        { "type": "Cannon", "gameManager": "#gm/GameManager" } ] } ] },
  { "template": "ai_plane_slot", "id": "enemy", "components": [
    { "type": "AIPlane", "aiPlaneInstance": "enemyAIPlane", "gameManager": "#gm/GameManager",
      "soundManager": "#sound/SoundManager", "recreateTimeout": 0)" +
         slotFields + R"( },
    { "type": "AIPlaneCruise", "gameManager": "#gm/GameManager" },
    { "type": "AIPlaneCannon", "gameManager": "#gm/GameManager", "cannon": "#gm/Cannon" },
    { "type": "AIPlaneMissileLauncher", "missileLauncher": "#gm/MissileLauncher" } ] })" + more + "\n] }";
}

// Gives false when the game manager or its plane manager is not there, or when the plane has not
// come within the given frames. Only the first slot is watched, and the list must have one.
bool WaitForEnemy(engine::Engine& e, int frames) {
  const game::GameManager* gm = e.FindComponent<game::GameManager>();
  const game::AIPlane* slot = gm && gm->aiPlaneManager ? gm->aiPlaneManager->aiPlanes[0].Get() : nullptr;
  // Presence is tested before a frame is run, so a plane already there costs none. A plane that
  // comes in the very last frame still counts, because the return asks again: with frames at 1,
  // one frame is run and then checked.
  for (int n = 0; slot && !slot->IsPresent() && n < frames; ++n) e.Frame();
  return slot && slot->IsPresent();
}

}  // namespace bench
