#include "game/behaviours/Billboard.h"

#include "engine/core/Engine.h"

namespace game {

void Billboard::Register(engine::Registry& r) { r.Register<Billboard>("Billboard"); }

void Billboard::OnCreate() { mainCamera = engine().FindWithTag("MainCamera"); }

void Billboard::OnUpdate() {
  engine::Entity* cam = mainCamera.Get();
  if (!cam) return;
  const glm::vec3 towards = cam->transform().position() - transform().position();
  // Standing on the camera there is no direction to face: keep the last one.
  if (!(glm::length(towards) > 1e-6f)) return;
  transform().SetRotation(engine::Transform::LookRotation(towards, glm::vec3(0, 1, 0)));
}

}  // namespace game
