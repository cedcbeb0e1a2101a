// The game scene's scene manager, for now only the references it holds to
// the scene's managers, through which the interface components reach one
// another (the application manager, the sound manager, the interface, the
// screenshot manager). Its
// start, keys, pause and continue are not built yet: until they are, the game
// scene's PlayerPlaneStarter begins the game and no game scene carries one.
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
class ScreenFader;
class ScreenshotManager;
class SoundManager;
class TutorialManager;

class SceneManagerGame : public engine::Component {
 public:
  engine::Handle<engine::Camera> mainCamera;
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
};

}  // namespace game
