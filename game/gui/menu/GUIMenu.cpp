/*
 * Switches the menu between its screens by showing and hiding entities and playing animator
 * states. SetState is the centre: it applies a layout, sets the panels, closes the side menu,
 * makes or removes the room for it, and then records the state. LayoutEmpty is the shared base of
 * the statistics, settings and empty screens, and LayoutMain is its counterpart for the main
 * screen. Handles that lead nowhere are skipped, so a partly wired menu still runs. WriteTrace
 * reports the resulting state as JSON.
 */
#include "game/gui/menu/GUIMenu.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIText.h"
#include "game/gui/menu/CreditDialogPanel.h"
#include "game/gui/menu/MenuWidgets.h"
#include "game/gui/menu/PurchaseConfirmationPanel.h"
#include "game/gui/menu/SelectPlanePanel.h"
#include "game/gui/menu/SideMenuPanel.h"
#include "game/progress/Game.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"

namespace game {

void GUIMenu::Register(engine::Registry& r) {
  r.RegisterEnum<GUIState>("GUIMenu.GUIState", {{"main", GUIState::main},
                                                {"stats", GUIState::stats},
                                                {"settings", GUIState::settings},
                                                {"empty", GUIState::empty}});
  r.RegisterRecord<GUIMenuButtonReferences>("GUIMenuButtonReferences")
      .Field("playAnimator", &GUIMenuButtonReferences::playAnimator)
      .Field("creditAmount", &GUIMenuButtonReferences::creditAmount)
      .Field("back", &GUIMenuButtonReferences::back)
      .Field("enableSound", &GUIMenuButtonReferences::enableSound)
      .Field("disableSound", &GUIMenuButtonReferences::disableSound)
      .Field("disableMusic", &GUIMenuButtonReferences::disableMusic)
      .Field("stats", &GUIMenuButtonReferences::stats)
      .Field("settings", &GUIMenuButtonReferences::settings);
  r.RegisterRecord<GUIMenuPanelReferences>("GUIMenuPanelReferences")
      .Field("selectPlane", &GUIMenuPanelReferences::selectPlane)
      .Field("stats", &GUIMenuPanelReferences::stats)
      .Field("settings", &GUIMenuPanelReferences::settings)
      .Field("sideMenu", &GUIMenuPanelReferences::sideMenu)
      .Field("purchaseConfirmation", &GUIMenuPanelReferences::purchaseConfirmation)
      .Field("creditDialog", &GUIMenuPanelReferences::creditDialog);
  r.Register<GUIMenu>("GUIMenu")
      .Field("guiState", &GUIMenu::guiState)
      .Field("buttons", &GUIMenu::buttons)
      .Field("panels", &GUIMenu::panels)
      .Operation("HideSideMenuAndRestoreInitialContent", &GUIMenu::HideSideMenuAndRestoreInitialContent)
      .Operation("UpdateCreditAmount", &GUIMenu::UpdateCreditAmount)
      .Operation("LayoutMain", &GUIMenu::LayoutMain)
      .Operation("LayoutEmpty", &GUIMenu::LayoutEmpty)
      .Validate([](GUIMenu& g) -> std::string {
        const engine::Animator* own = g.entity().GetComponent<engine::Animator>();
        if (!own) return "needs an Animator on its entity (the interface's animations)";
        // The animator on this entity and the one on the play button are separate and are checked
        // for different states; the first problem found is the one returned.
        if (std::string p = MissingAnimatorState(own, "the interface", {statsShowState, settingsShowState,
                                                                         placeForSideMenuCreateState,
                                                                         placeForSideMenuRestoreState});
            !p.empty())
          return p;
        return MissingAnimatorState(g.buttons.playAnimator.Get(), "buttons.playAnimator", {playShowState, playHideState});
      });
}

const char* GUIMenu::StateName(GUIState s) {
  switch (s) {
    case GUIState::main: return "main";
    case GUIState::stats: return "stats";
    case GUIState::settings: return "settings";
    case GUIState::empty: return "empty";
  }
  // Reached just for a value outside the enum, for instance one cast from an integer.
  return "";
}

// The animator must be found before OnStart, because SetState plays states through this handle and
// Play does nothing while it is empty.
void GUIMenu::OnCreate() {
  animator = entity().GetComponent<engine::Animator>();
  engine().AddTraceSection("menu", [this](void* json) { WriteTrace(json); }, this);
}

// Running the full SetState brings the panels and buttons in line with the designer's state,
// however they were left in the scene.
void GUIMenu::OnStart() { SetState(guiState); }

// Looked up on each call, and null when the entity is gone or has no such component, so callers
// must test the result.
SelectPlanePanel* GUIMenu::selectPlanePanel() const {
  const engine::Entity* e = panels.selectPlane.Get();
  return e ? e->GetComponent<SelectPlanePanel>() : nullptr;
}

void GUIMenu::Play(const char* state) {
  if (engine::Animator* a = animator.Get()) a->Play(state);
}

// Setting the state already held is not skipped: the layout is applied and the animations are
// played again. guiState changes last, so during the switch it still holds the state being left.
void GUIMenu::SetState(GUIState gs) {
  switch (gs) {
    case GUIState::main:
      LayoutMain();
      SetShown(panels.selectPlane, true);
      SetShown(panels.stats, false);
      SetShown(panels.settings, false);
      SetSideMenuState(false);
      SetPlaceForSideMenuState(false);
      break;
    case GUIState::stats: LayoutPanel(panels.stats, statsShowState); break;
    case GUIState::settings: LayoutPanel(panels.settings, settingsShowState); break;
    // The same steps as for main with the opposite values: the carousel goes, and the place for
    // the side menu is created instead of restored.
    case GUIState::empty:
      LayoutEmpty();
      SetShown(panels.selectPlane, false);
      SetShown(panels.stats, false);
      SetShown(panels.settings, false);
      SetSideMenuState(false);
      SetPlaceForSideMenuState(true);
      break;
  }
  guiState = gs;
}

// The statistics or the settings in place of the carousel, the content moved aside.
void GUIMenu::LayoutPanel(const engine::Handle<engine::Entity>& panel, const char* showState) {
  // Must come before the next line: LayoutEmpty hides the back button, which this screen needs, so
  // the reverse order would leave the player without it.
  LayoutEmpty();
  SetShown(buttons.back, true);
  SetShown(panels.selectPlane, false);
  SetShown(panel, true);
  Play(showState);
  SetSideMenuState(false);
  SetPlaceForSideMenuState(true);
}

void GUIMenu::SetSideMenuState(bool newState) {
  SideMenuPanel* side = panels.sideMenu.Get();
  if (!side) return;
  if (newState) side->SlideIn();
  else side->SlideOut();
}

// Moves the main content, not the side menu itself: true plays the state that makes room, false
// the one that puts the content back. SetSideMenuState is separate, so the statistics screen can
// have the room made while the side menu is closed.
void GUIMenu::SetPlaceForSideMenuState(bool empty) {
  Play(empty ? placeForSideMenuCreateState : placeForSideMenuRestoreState);
}

// Leaves guiState, the panels and the buttons as they are, unlike a change to main.
void GUIMenu::HideSideMenuAndRestoreInitialContent() {
  SetSideMenuState(false);
  SetPlaceForSideMenuState(false);
}

// Picks one switch from two flags: sound and music on gives disableMusic, sound on with music off
// gives disableSound, and sound off gives enableSound whatever the music flag says. With hideAll
// the three conditions are all false. The flags are read on each call, so after changing one this
// must be called again for the buttons to follow.
void GUIMenu::SetSoundButtonsState(bool hideAll) {
  const bool sound = SoundManager::gameSound;
  const bool music = SoundAmbience::gameAmbience;
  SetShown(buttons.disableMusic, !hideAll && sound && music);
  SetShown(buttons.disableSound, !hideAll && sound && !music);
  SetShown(buttons.enableSound, !hideAll && !sound);
}

void GUIMenu::SetPlayButtonState(bool newState) {
  if (engine::Animator* a = buttons.playAnimator.Get()) a->Play(newState ? playShowState : playHideState);
}

// The text is a copy of the credits at this moment. The layouts here do not call this themselves,
// so code that changes the credits has to.
void GUIMenu::UpdateCreditAmount() {
  if (engine::UIText* t = buttons.creditAmount.Get()) t->SetText(std::to_string(Game::playerAssets.credits));
}

// Does not touch the panels or the play button; SetState shows the carousel after this returns.
void GUIMenu::LayoutMain() {
  SetShown(buttons.back, false);
  SetShown(buttons.stats, true);
  if (SelectPlanePanel* p = selectPlanePanel()) p->UpdateGUI();
  SetSoundButtonsState(false);
}

void GUIMenu::LayoutEmpty() {
  SetShown(buttons.back, false);
  SetShown(buttons.stats, false);
  SetPlayButtonState(false);
  SetSoundButtonsState(true);
  // The carousel's other cells are hidden here as part of the layout, ahead of SetState or
  // LayoutPanel switching its entity off.
  if (SelectPlanePanel* p = selectPlanePanel()) p->HideOtherCellsNow();
}

void GUIMenu::WriteTrace(void* json) const {
  // The pointer must be to an nlohmann::json value; the void type keeps that library out of the
  // header, and the cast cannot check it.
  nlohmann::json& j = *static_cast<nlohmann::json*>(json);
  j["state"] = StateName(guiState);
  const SelectPlanePanel* p = selectPlanePanel();
  const int index = p ? p->centeredCellIndex : -1;
  j["carouselIndex"] = index;
  // The index may be -1, as it is without a panel, or lie past the end, so both bounds are tested:
  // with 3 options, 0 to 2 give a plane ID and anything else gives null.
  if (p && index >= 0 && index < static_cast<int>(p->option.size()))
    j["centredPlaneID"] = p->option[static_cast<size_t>(index)].planeId;
  else
    j["centredPlaneID"] = nullptr;
  // An empty ID is written as null, so a reader of the trace can tell no selection from a real ID.
  if (Game::selectedPlayerPlaneID.empty()) j["selectedPlayerPlaneID"] = nullptr;
  else j["selectedPlayerPlaneID"] = Game::selectedPlayerPlaneID;
  j["credits"] = Game::playerAssets.credits;
  // Asks about the whole hierarchy, so a dialog that is on under a parent that is off counts as
  // not shown.
  auto shown = [](const engine::Component* c) { return c && c->entity().activeInHierarchy(); };
  // One dialog is reported at most; if both are shown, the purchase confirmation wins.
  if (shown(panels.purchaseConfirmation.Get())) j["dialog"] = "purchaseConfirmation";
  else if (shown(panels.creditDialog.Get())) j["dialog"] = "creditDialog";
  else j["dialog"] = nullptr;
}

}  // namespace game
