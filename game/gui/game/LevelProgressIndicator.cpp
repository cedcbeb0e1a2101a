/*
 * Maps a share of hit points to the width of a bar and to the slide states of an animator.
 * OnCreate measures the full width that UpdateLevelProgress later multiplies by the share.
 */
#include "game/gui/game/LevelProgressIndicator.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/gui/game/InterfaceChecks.h"

namespace game {

void LevelProgressIndicator::Register(engine::Registry& r) {
  r.Register<LevelProgressIndicator>("LevelProgressIndicator")
      .Field("animator", &LevelProgressIndicator::animator)
      .Field("progressBar", &LevelProgressIndicator::progressBar)
      .Validate([](LevelProgressIndicator& p) -> std::string {
        const engine::Animator* a = p.animator.Get();
        // An unset animator passes the check; Show and Hide then change just the shown_ flag.
        return a ? interface_checks::MissingState(*a, {slideInState, slideOutState}, "animator") : "";
      });
}

void LevelProgressIndicator::OnCreate() {
  if (const engine::RectTransform* own = entity().GetComponent<engine::RectTransform>())
    progressBarMaxWidth = own->rect().width;
  if (const engine::Entity* bar = progressBar.Get()) progressBarRectTransform = bar->GetComponent<engine::RectTransform>();
}

void LevelProgressIndicator::UpdateLevelProgress(float progress) {
  // Written as a negation so that NaN, which fails every comparison, hides the bar as a negative
  // share does.
  if (!(progress >= 0)) {
    Hide();
    return;
  }
  Show();
  shownProgress_ = progress;
  // A full width of 200 and a share of 0.25 give a bar 50 wide.
  if (engine::RectTransform* bar = progressBarRectTransform.Get())
    bar->SetSizeDelta({progressBarMaxWidth * progress, 0});
}

void LevelProgressIndicator::Show() {
  shown_ = true;
  // Playing the state already playing goes on: the slide-in is not replayed.
  if (engine::Animator* a = animator.Get()) a->Play(slideInState);
}

void LevelProgressIndicator::Hide() {
  shown_ = false;
  if (engine::Animator* a = animator.Get()) a->Play(slideOutState);
}

}  // namespace game
