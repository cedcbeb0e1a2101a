#include "bench/BenchEngine.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "game/RegisterGame.h"

namespace bench {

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
  for (engine::Entity* root : roots) e->Adopt(root);
  return e;
}

std::string PlayerAndDroneScene(float autoFireMaxAngle, const std::string& droneStarter, const std::string& more) {
  return std::string(R"({ "layers": ["Debris", "Plane", "Plane Part"],
  "physics": { "layerCollisions": [["Debris", "Debris", false], ["Plane", "Plane Part", false]] },
  "entities": [
  { "name": "Camera", "tag": "MainCamera" },
  { "name": "Definitions", "components": [ { "type": "PlaneDefinitions", "planes": [
    { "readableName": "Kestrel", "model": "template:plane_01_kestrel", "publicInPlaneSelectPanel": true } ] } ] },
  { "id": "gm", "name": "Game Manager", "components": [
    { "type": "GameManager", "gameObjectPool": "#pool/GameObjectPool", "aiPlaneManager": "#gm/AIPlaneManager",
      "soundManager": "#sound/SoundManager", "player": "#player/Player", "playerPlane": "#player/PlayerPlane",
      "playerInput": "#player/PlayerInput" },
    { "type": "AIPlaneManager", "aiPlanes": [ "#drone/AIPlane" ] },
    { "type": "PlayerPlaneStarter", "gameManager": "#gm/GameManager" } ] },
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
        { "type": "PlayerCannon", "gameManager": "#gm/GameManager", "cannon": "#gun/Cannon", "autoFireMaxAngle": )") +
         std::to_string(autoFireMaxAngle) + R"(,
          "autoFireMaxDistance": 130, "autoFireCannonSpread": 1.5 },
        { "type": "Cannon", "gameManager": "#gm/GameManager" } ] } ] },
  { "id": "drone", "position": [0, 25, -60], "components": [
    { "type": "AIPlane", "gameManager": "#gm/GameManager", "aiPlaneEngineSound": "#drone_engine/PlaneEngineSound" },
    { "type": "AIPlaneStarter", "planePrefab": "template:drone_01_target")" +
         droneStarter + R"( } ],
    "children": [ { "template": "engine_sound", "id": "drone_engine" } ] })" +
         more + "\n] }";
}

}  // namespace bench
