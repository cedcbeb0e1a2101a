/*
 * Runs the dialog through its animator: Show switches the entity on and plays the show state, and
 * the buttons' methods play a click and one of the two hide states. A confirm goes to the plane
 * panel, reached through the scene manager's menu, and that panel decides whether the purchase
 * goes through. The dialog holds only the text of the question; the plane panel remembers which
 * plane was asked about.
 */
#include "game/gui/menu/PurchaseConfirmationPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIText.h"
#include "game/app/SceneManagerMenu.h"
#include "game/gui/menu/GUIMenu.h"
#include "game/gui/menu/MenuWidgets.h"
#include "game/gui/menu/SelectPlanePanel.h"

namespace game {

void PurchaseConfirmationPanel::Register(engine::Registry& r) {
  r.Register<PurchaseConfirmationPanel>("PurchaseConfirmationPanel")
      .Field("sceneManagerMenu", &PurchaseConfirmationPanel::sceneManagerMenu)
      .Field("animator", &PurchaseConfirmationPanel::animator)
      .Field("purchaseName", &PurchaseConfirmationPanel::purchaseName)
      .Operation("ShowAnimationCallback", &PurchaseConfirmationPanel::ShowAnimationCallback)
      .Operation("PurchaseConfirmed", &PurchaseConfirmationPanel::PurchaseConfirmed)
      .Operation("PurchaseCancelled", &PurchaseConfirmationPanel::PurchaseCancelled)
      .Operation("Hide", &PurchaseConfirmationPanel::Hide)
      .Operation("HideInstant", &PurchaseConfirmationPanel::HideInstant)
      .Validate([](PurchaseConfirmationPanel& p) {
        // The states are played by name, so a controller that lacks one is reported here.
        return MissingAnimatorState(p.animator.Get(), "animator", {showState, hideState, hideInstantState});
      });
}

void PurchaseConfirmationPanel::Play(const char* state) {
  if (engine::Animator* a = animator.Get()) a->Play(state);
}

void PurchaseConfirmationPanel::Show(const std::string& planeName) {
  if (engine::UIText* t = purchaseName.Get()) t->SetText(engine::ToUpperLatin(planeName) + "?");
  // A finished hide leaves the entity off, so it is switched on before the show state is played.
  entity().SetActive(true);
  Play(showState);
}

void PurchaseConfirmationPanel::ShowAnimationCallback() { PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiPop); }

void PurchaseConfirmationPanel::PurchaseConfirmed() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiClick);
  // If a link of this chain is unset nothing is bought, but the dialog still closes.
  if (const SceneManagerMenu* m = sceneManagerMenu.Get())
    if (const GUIMenu* g = m->guiMenu.Get())
      if (SelectPlanePanel* p = g->selectPlanePanel()) p->ProcessPlanePurchase();
  HideInstant();
}

void PurchaseConfirmationPanel::PurchaseCancelled() {
  PlayMenuSound(sceneManagerMenu, SoundManager::soundId::guiClick);
  Hide();
}

void PurchaseConfirmationPanel::Hide() { Play(hideState); }
void PurchaseConfirmationPanel::HideInstant() { Play(hideInstantState); }

}  // namespace game
