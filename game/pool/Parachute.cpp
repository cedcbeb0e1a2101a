#include "game/pool/Parachute.h"

#include "engine/core/Engine.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void Parachute::Register(engine::Registry& r) { r.Register<Parachute>("Parachute"); }

void Parachute::EnterGameplay(const glm::vec3& pos) { transform().SetPosition(pos); }

void Parachute::EndOfLifetime() { ExitGameplay(); }

void Parachute::ExitGameplay() {
  if (GameObjectPool* pool = gameObjectPool.Get()) pool->ReturnParachute(indexInPoolArray);
}

}  // namespace game
