/*
 * Takes the offset to the target once on creation, then rewrites its own position from it on each
 * update while a target is set.
 */
#include "game/camera/Follow.h"

#include <utility>

#include "engine/core/Engine.h"

namespace game {

void Follow::Register(engine::Registry& r) {
  r.Register<Follow>("Follow")
      .Field("target", &Follow::target)
      .Field("followOrientation", &Follow::followOrientation)
      .Field("horizontalize", &Follow::horizontalize);
}

void Follow::OnCreate() {
  initialPosition = transform().position();
  SetCurrentPositionAsRelative();
}

void Follow::OnUpdate() {
  if (target) MoveToDesiredPosition();
}

void Follow::SetCurrentPositionAsRelative() {
  const engine::Entity* t = target.Get();
  // Without a target the whole position becomes the offset: an entity created at x 5 and later
  // given a target at x 10 lands at x 15.
  relPosition = t ? initialPosition - t->transform().position() : initialPosition;
}

void Follow::MoveToDesiredPosition() {
  const engine::Entity* t = target.Get();
  if (!t) return;
  engine::Transform& own = transform();
  own.SetPosition(relPosition + t->transform().position());
  if (!followOrientation) return;
  own.SetRotation(t->transform().rotation());
  if (horizontalize) {
    const glm::vec3 e = t->transform().eulerAngles();
    // Replaces the full rotation copied just above, dropping the roll.
    own.SetEulerAngles(glm::vec3(e.x, e.y, 0));
  }
}

void Follow::SetTarget(engine::Handle<engine::Entity> newTarget) {
  const engine::Entity* t = newTarget.Get();
  if (!t || t->destroyPending()) return;
  // relPosition is not taken again, so the entity jumps to the old offset from the new target.
  target = std::move(newTarget);
  MoveToDesiredPosition();
}

}  // namespace game
