/*
 * Starts one of two animator states for the countdown; the timing and the look belong to those
 * animations, not to this code. OnCreate finds the animator that both operations use, and before
 * that they do nothing.
 */
#include "game/gui/game/RespawnCountdown.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/gui/game/InterfaceChecks.h"

namespace game {

void RespawnCountdown::Register(engine::Registry& r) {
  r.Register<RespawnCountdown>("RespawnCountdown")
      .Operation("BeginCountdownAnimation", &RespawnCountdown::BeginCountdownAnimation)
      .Operation("BeginCountdownAnimationForContinue", &RespawnCountdown::BeginCountdownAnimationForContinue)
      .Validate([](RespawnCountdown& c) -> std::string {
        // The animator is looked up on the entity, not taken from the handle, so the check does
        // not depend on OnCreate having run.
        const engine::Animator* a = c.entity().GetComponent<engine::Animator>();
        if (!a) return "needs an Animator on its entity";
        return interface_checks::MissingState(*a, {showState, showPieOnlyState}, "its Animator");
      });
}

void RespawnCountdown::OnCreate() { animator = entity().GetComponent<engine::Animator>(); }

void RespawnCountdown::BeginCountdownAnimation() {
  if (engine::Animator* a = animator.Get()) a->Play(showState);
}

void RespawnCountdown::BeginCountdownAnimationForContinue() {
  if (engine::Animator* a = animator.Get()) a->Play(showPieOnlyState);
}

}  // namespace game
