// A scene's full-screen coloured overlay: fades the screen in from a colour
// (each scene's opening, and the short flashes of play) and out to a colour,
// after which it can have the application manager load the menu or the game.
// Its fades run on real time, so they move while the game is paused. Once a
// fade-out that loads a scene is under way, only another such fade-out
// replaces it: a flash or a reset then must not cancel the scene change.
// A scene opens with a fade-in in its first frame; every later one without
// the logo or the hold is a flash, and the player's reduce-flashing setting
// tames those.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/app/FlashLimiter.h"

namespace engine {
class Animator;
class Registry;
class UIImage;
}  // namespace engine

namespace game {

class AppManager;
class SceneManagerGame;
class SceneManagerMenu;

class ScreenFader : public engine::Component {
 public:
  enum class CallbackSceneLoad { stayInCurrentScene = 0, loadMenu = 1, loadGame = 2 };

  static constexpr const char* logoSlideInState = "LogoSlideIn";
  static constexpr const char* logoSlideOutState = "LogoSlideOut";
  // The scene managers' fade colours: the transition's light blue, and the menu's black.
  static constexpr glm::vec4 transitionLightBlue{3 / 255.0f, 169 / 255.0f, 244 / 255.0f, 1.0f};
  static constexpr glm::vec4 black{0, 0, 0, 1};
  static constexpr glm::vec4 white{1, 1, 1, 1};  // the flash of a shot-down, a pickup or a purchase
  static constexpr glm::vec4 red{1, 0, 0, 1};    // the flash of the player's death

  engine::Handle<SceneManagerMenu> sceneManagerMenu;  // set in the menu scene
  engine::Handle<SceneManagerGame> sceneManagerGame;  // set in the game scene
  engine::Handle<engine::Animator> logoAnimator;  // the logo overlay: slides in over a fade-out, out over a fade-in
  float proceduralFadeSpeed = 2.0f;  // fade progress per real second; > 0
  float proceduralExtendedFadeInitialDelay = 0.1f;  // real seconds an extended fade-in holds its colour; >= 0
  static constexpr float transparent = 0.0f;
  static constexpr float opaque = 1.0f;
  CallbackSceneLoad loadGameSceneAfterFadeOut = CallbackSceneLoad::stayInCurrentScene;
  engine::Handle<engine::UIImage> image;  // on the fader's own entity

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnStart() override;

  void FadeScreenIn(const glm::vec4& fadeFrom, bool withLogoSlideOut, bool extendedAnimLength);
  void FadeScreenOut(const glm::vec4& fadeTo, bool withLogoSlideIn, CallbackSceneLoad loadSceneWhenFinished);
  void Reset();
  void SetAlpha(float alpha);
  void FadeScreenOutCallback();
  void CallAppManagerToLoadGameScene();
  void CallAppManagerToLoadMenuScene();

  // A fade of this fader runs.
  bool fading() const;
  // A fade-out that loads a scene has begun (and, covered, waits for it).
  bool sceneLoadPending() const { return sceneLoadPending_; }
  // The settings switch changed: flashes from now on follow it.
  void SetReduceFlashing(bool on) { flashLimiter_.SetReduceFlashing(on); }
  const FlashLimiter& flashLimiter() const { return flashLimiter_; }

 private:
  // The application manager through this scene's manager, or null.
  AppManager* ReachAppManager() const;
  void StopFades();
  engine::Routine FadeInCoroutine(bool extendWithInitialDelay);
  engine::Routine FadeOutCoroutine(float speed);
  // A flash with the setting on: half the contrast, eased in and out.
  void SoftFlash(const glm::vec4& color);
  engine::Routine SoftFlashCoroutine(float from, float peak);
  engine::Routine SceneOpenedCoroutine();

  engine::RoutineHandle fadeIn_;
  engine::RoutineHandle fadeOut_;
  engine::RoutineHandle softFlash_;
  bool sceneLoadPending_ = false;
  bool opened_ = false;  // the fader's first frame (its scene's first) is over
  FlashLimiter flashLimiter_;
};

}  // namespace game
