/*
 * Slides the side menu in and out by playing animator states, with opened recording which way it
 * went last so that a repeated call is ignored.
 */
#include "game/gui/menu/SideMenuPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "game/gui/menu/MenuWidgets.h"

namespace game {

void SideMenuPanel::Register(engine::Registry& r) {
  r.Register<SideMenuPanel>("SideMenuPanel")
      .Field("animator", &SideMenuPanel::animator)
      .Operation("SlideIn", &SideMenuPanel::SlideIn)
      .Operation("SlideOut", &SideMenuPanel::SlideOut)
      .Validate([](SideMenuPanel& p) {
        return MissingAnimatorState(p.animator.Get(), "animator", {showState, hideState, hideInstantState});
      });
}

void SideMenuPanel::OnStart() {
  // Puts the panel away without the slide and sets opened to match, so the first SlideIn is not
  // ignored.
  Play(hideInstantState);
  opened = false;
}

void SideMenuPanel::Play(const char* state) {
  if (engine::Animator* a = animator.Get()) a->Play(state);
}

void SideMenuPanel::SlideIn() {
  if (opened) return;
  Play(showState);
  opened = true;
}

void SideMenuPanel::SlideOut() {
  if (!opened) return;
  Play(hideState);
  opened = false;
}

}  // namespace game
