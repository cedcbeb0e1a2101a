// Advances every enabled animator once a frame, after the frame's updates and
// routines, each on its own clock (scaled or real time).
#pragma once

#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Animator;

class AnimSystem : public Subsystem {
 public:
  void Add(Animator* a);
  void Remove(Animator* a);
  void OnAfterUpdate(Engine& engine) override;

 private:
  std::vector<Animator*> animators_;  // enable order; removed ones are null until the walk ends
  bool walking_ = false;
  bool holes_ = false;
};

}  // namespace engine
