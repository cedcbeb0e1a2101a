/*
 * Opens and closes the credit dialog by playing animator states, with sounds played through the
 * menu's scene manager. Show switches the entity on and DialogConfirmed leads to Hide, but the
 * switching off is left to the end of the hide animations. The pop sound is a separate operation,
 * so Show by itself is silent.
 */
#include "game/gui/menu/CreditDialogPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIText.h"
#include "game/app/SceneManagerMenu.h"
#include "game/gui/menu/MenuWidgets.h"

namespace game {

void CreditDialogPanel::Register(engine::Registry& r) {
  r.Register<CreditDialogPanel>("CreditDialogPanel")
      .Field("sceneManagerMenu", &CreditDialogPanel::sceneManagerMenu)
      .Field("animator", &CreditDialogPanel::animator)
      .Field("dialogText", &CreditDialogPanel::dialogText)
      .Operation("Show", &CreditDialogPanel::Show)
      .Operation("ShowAnimationCallback", &CreditDialogPanel::ShowAnimationCallback)
      .Operation("DialogConfirmed", &CreditDialogPanel::DialogConfirmed)
      .Operation("Hide", &CreditDialogPanel::Hide)
      .Operation("HideInstant", &CreditDialogPanel::HideInstant)
      .Validate([](CreditDialogPanel& p) {
        return MissingAnimatorState(p.animator.Get(), "animator", {showState, hideState, hideInstantState});
      });
}

void CreditDialogPanel::Play(const char* state) {
  if (engine::Animator* a = animator.Get()) a->Play(state);
}

void CreditDialogPanel::Show() {
  // The entity comes first, since the last hide has switched it off and the show state must play
  // on an active dialog.
  entity().SetActive(true);
  Play(showState);
}

void CreditDialogPanel::ShowAnimationCallback() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiPop);
}

void CreditDialogPanel::DialogConfirmed() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiClick);
  Hide();
}

// Hide states must keep switching the entity off at their end; nothing in this class does it for
// them.
void CreditDialogPanel::Hide() { Play(hideState); }
void CreditDialogPanel::HideInstant() { Play(hideInstantState); }

}  // namespace game
