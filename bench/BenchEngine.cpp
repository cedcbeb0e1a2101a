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

}  // namespace bench
