/*
 * Keeps the registered animators in a list and advances each once a frame; additions and removals
 * made during that walk leave the indices already in use unchanged.
 */
#include "engine/anim/AnimSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace engine {

void AnimSystem::Add(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimSystem::Remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  // Erasing here would shift later animators down one place, so the walk would skip one and run
  // past the new end; the null is swept afterwards.
  if (walking_) {
    *it = nullptr;
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

void AnimSystem::OnAfterUpdate(Engine& engine) {
  const Time& t = engine.time();
  walking_ = true;
  // Animators enabled by an event during the walk start next frame.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i])
      a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
  walking_ = false;
  if (holes_) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
    holes_ = false;
  }
}

}  // namespace engine
