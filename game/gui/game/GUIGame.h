// The game scene's overlay interface state machine: before play, playing,
// tutorial open, paused, waiting for the next plane, game over with its
// five-second continue offer, the dialog before returning to the menu and the
// screenshot preview. Each change of state shows exactly that state's
// buttons, texts and animation; it refuses no change and repeats the actions
// of a state set again. The buttons it shows call the scene manager.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Entity;
class Registry;
class UIText;
}  // namespace engine

namespace game {

class DirectionIndicatorSystem;
class GameOverStatsText;
class HUD;
class RespawnCountdown;
class SceneManagerGame;
class TutorialPanel;

// Each an entity that carries a UI button.
struct GUIGameButtonReferences {
  engine::Handle<engine::Entity> play;
  engine::Handle<engine::Entity> retry;
  engine::Handle<engine::Entity> pause;
  engine::Handle<engine::Entity> conti;  // its child text shows the continue countdown
  engine::Handle<engine::Entity> menu;
  engine::Handle<engine::Entity> enableSound;
  engine::Handle<engine::Entity> disableSound;
  engine::Handle<engine::Entity> disableMusic;
  engine::Handle<engine::Entity> yes;
  engine::Handle<engine::Entity> no;
  engine::Handle<engine::Entity> screenshot;
};

struct GUIGamePanelReferences {
  engine::Handle<engine::Entity> screenshotPreview;
};

class GUIGame : public engine::Component {
 public:
  enum class GUIState {
    empty = 0,
    preGame = 1,
    game = 2,
    gameWithTutorialOpened = 3,
    pause = 4,
    waitingForRespawn = 5,
    gameover = 6,
    dialogGotoMenu = 7,
    screenshotPreview = 8
  };

  static constexpr const char* showPauseLayoutState = "GUIGameShowPauseLayout";
  static constexpr const char* showDialogGotoMenuLayoutState = "GUIGameShowDialogGotoMenuLayout";
  static constexpr const char* showGameOverLayoutState = "GUIGameShowGameOverLayout";
  static constexpr const char* gameOverTextsReanimateState = "GUIGameGameOverTextsReanimate";
  static constexpr const char* leaveGameOverLayoutState = "GUIGameLeaveGameOverLayout";
  static constexpr const char* leaveDialogGotoMenuLayoutState = "GUIGameLeaveDialogGotoMenuLayout";
  static constexpr const char* pauseText = "暂停";
  static constexpr const char* gotoMenuText = "返回主页";
  static constexpr const char* gameOverHeadline = "游戏结束";
  static constexpr const char* continueText = "继续";

  engine::Handle<SceneManagerGame> sceneManagerGame;
  GUIState guiState = GUIState::empty;  // the designer's value is applied at creation
  engine::Handle<RespawnCountdown> respawnCountdown;
  engine::Handle<engine::UIText> statusText;     // the pause, dialog and continue line
  engine::Handle<engine::UIText> gameOverText;   // the game-over headline
  engine::Handle<engine::UIText> gameOverStatsText;  // the ministat line
  engine::Handle<GameOverStatsText> gameOverStatTextManager;  // on the entity of gameOverStatsText
  GUIGameButtonReferences buttons;
  // True while a pointer is held down on the pause button's area during play:
  // the player input turns no plane right for it.
  static inline bool pointerDownOnPauseButtonArea = false;
  GUIGamePanelReferences panels;
  bool continueCountdownPassed = false;  // the offer ran out; stays so until the scene is loaded again
  static constexpr int continueCountdownTime = 5;  // seconds the continue is offered
  engine::Handle<engine::Animator> animator;  // the interface's own
  int i = 0;  // the continue countdown's current value
  engine::RoutineHandle lastStartedRoutine;  // the continue countdown, when one was started

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnStart() override;

  void SetState(GUIState gs);
  void SetPauseButtonState(bool visible);
  void SetSoundButtonsState(bool hideAll);
  void SetContinueElementsState();
  void LeaveLayoutGameOver();
  void LeaveLayoutGameOverAnimationCallback();
  void LeaveLayoutDialogGotoMenu();
  void DialogGotoMenuAnimationCallback();
  void PointerSetToPauseButtonArea();
  void PointerReleaseFromPauseButtonArea();

  static const char* StateName(GUIState gs);

 private:
  void LayoutEmpty();
  void LayoutPause();
  void LayoutDialogGotoMenu();
  void LayoutGameOver();
  void PlayState(const char* state);
  // The ads manager has a video ready; no ads manager, no video.
  bool VideoReady() const;
  engine::Routine ContinueCountdownCoroutine();
  void WriteTrace(void* json) const;

  // What the trace reads: the scene's HUD, indicators and tutorial panel.
  engine::Handle<HUD> hud_;
  engine::Handle<DirectionIndicatorSystem> indicators_;
  engine::Handle<TutorialPanel> tutorialPanel_;
};

}  // namespace game
