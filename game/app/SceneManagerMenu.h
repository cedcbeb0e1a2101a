// The menu scene's one receiver of button presses, of the back and start keys
// and of its opening: it holds the menu's managers, fades the menu in from
// black and, for a new game, fades out to the transition colour and has the
// application manager load the game.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class AppManager;
class GUIMenu;
class ImgFxPostprocess;
class ScreenFader;
class SoundManager;

class SceneManagerMenu : public engine::Component {
 public:
  static constexpr int padStartButton = 0;
  static constexpr int padBackButton = 1;

  engine::Handle<GUIMenu> guiMenu;
  engine::Handle<ScreenFader> screenFader;
  engine::Handle<SoundManager> soundManager;
  engine::Handle<ImgFxPostprocess> imgFxPostprocess;  // the menu camera's pass, which the settings switch
  engine::Handle<AppManager> appManager;  // may be left empty: found by name at creation

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  void ReferencePersistentAppManager();
  void NewGame();
  void CreditManagement();
  void SideMenuTrigger();
  void Stats();
  void Settings();
  void EnableSound();
  void DisableSound();
  void DisableMusic();
  void Back();
  void HardwareBackButtonPressed();
  void HardwareStartButtonPressed();

 private:
  void PlayClick();
};

}  // namespace game
