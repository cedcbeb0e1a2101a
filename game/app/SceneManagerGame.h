// The game scene's one receiver of button presses, of the back and start keys
// and of the loss of focus: it holds the scene's managers, starts the game
// (the world's bend, the time scale, a new game, the ambience, the opening
// fade, the hidden HUD, the first-game tutorial) and drives pause, continue,
// retry and the way back to the menu. It has no state of its own: the
// interface's state and the time scale are it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Registry;
}  // namespace engine

namespace game {

class AppManager;
class GUIGame;
class GameFader;
class GameManager;
class HUD;
class ScreenFader;
class ScreenshotManager;
class SoundManager;
class TutorialManager;

class SceneManagerGame : public engine::Component {
 public:
  engine::Handle<engine::Camera> mainCamera;  // the atmosphere colours its background
  engine::Handle<GUIGame> guiGame;
  engine::Handle<ScreenFader> screenFader;
  engine::Handle<GameFader> gameFader;
  engine::Handle<SoundManager> soundManager;
  engine::Handle<GameManager> gameManager;  // also the way to the HUD
  engine::Handle<ScreenshotManager> screenshotManager;
  engine::Handle<TutorialManager> tutorialManager;
  engine::Handle<AppManager> appManager;  // found by its entity's name at creation

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnApplicationFocus(bool focused) override;

  void PauseGameWithScreenshot();
  void PauseGame();
  void UnpauseGame();
  void ContinueGame();
  void Retry();
  void MainMenu();
  void Yes();
  void No();
  void EnableSound();
  void DisableSound();
  void DisableMusic();
  void PreviewScreenshot();
  void AdSuccessfullyFinished();
  void AdFailed();
  void GameOverWithScreenshot();
  void GameOver();
  void WaitingForRespawn();
  void HardwareBackButtonPressed();
  void HardwareStartButtonPressed();

 private:
  void PlayClick();
  HUD* Hud() const;
};

}  // namespace game
