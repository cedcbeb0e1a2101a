// The menu scene's interface state machine: the main screen (the plane
// carousel, play button, credit counter and sound switch), the statistics and
// settings panels, and the empty state of the fade-out to a new game. Each
// change switches that state's panels and buttons and plays the interface's
// animations; the side menu opens and closes on its own but every change
// closes it. Writes the trace's "menu" section.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Entity;
class Registry;
class UIText;
}  // namespace engine

namespace game {

class CreditDialogPanel;
class PurchaseConfirmationPanel;
class SelectPlanePanel;
class SideMenuPanel;

struct GUIMenuButtonReferences {
  engine::Handle<engine::Animator> playAnimator;  // shows and hides the play button
  engine::Handle<engine::UIText> creditAmount;
  engine::Handle<engine::Entity> back;  // of the statistics and settings panels
  engine::Handle<engine::Entity> enableSound;  // at most one of the three sound switches is shown
  engine::Handle<engine::Entity> disableSound;
  engine::Handle<engine::Entity> disableMusic;
  engine::Handle<engine::Entity> stats;
  engine::Handle<engine::Entity> settings;  // never switched here
};

struct GUIMenuPanelReferences {
  engine::Handle<engine::Entity> selectPlane;  // carries the SelectPlanePanel
  engine::Handle<engine::Entity> stats;
  engine::Handle<engine::Entity> settings;
  engine::Handle<SideMenuPanel> sideMenu;
  engine::Handle<PurchaseConfirmationPanel> purchaseConfirmation;
  engine::Handle<CreditDialogPanel> creditDialog;
};

class GUIMenu : public engine::Component {
 public:
  enum class GUIState { main = 0, stats = 1, settings = 2, empty = 3 };

  static constexpr const char* statsShowState = "GUIMenuStatsShow";
  static constexpr const char* settingsShowState = "GUIMenuSettingsShow";
  static constexpr const char* placeForSideMenuCreateState = "GUIMenuPlaceForSideMenuCreate";
  static constexpr const char* placeForSideMenuRestoreState = "GUIMenuPlaceForSideMenuRestore";
  static constexpr const char* playShowState = "GUIMenuPlayShow";
  static constexpr const char* playHideState = "GUIMenuPlayHide";

  GUIState guiState = GUIState::main;  // the designer's value is applied before the first frame
  GUIMenuButtonReferences buttons;
  GUIMenuPanelReferences panels;
  engine::Handle<engine::Animator> animator;  // on this entity, found on creation

  static void Register(engine::Registry& r);
  // "main", "stats", "settings" or "empty".
  static const char* StateName(GUIState s);

  void OnCreate() override;
  void OnStart() override;

  void SetState(GUIState gs);
  void SetSideMenuState(bool newState);
  void SetPlaceForSideMenuState(bool empty);
  void HideSideMenuAndRestoreInitialContent();
  void SetSoundButtonsState(bool hideAll);
  void SetPlayButtonState(bool newState);
  void UpdateCreditAmount();
  void LayoutMain();
  void LayoutEmpty();

  // The panel on panels.selectPlane, or null.
  SelectPlanePanel* selectPlanePanel() const;

 private:
  void Play(const char* state);
  void LayoutPanel(const engine::Handle<engine::Entity>& panel, const char* showState);
  void WriteTrace(void* json) const;
};

}  // namespace game
