// The start-up scene's director: sets the system defaults, warms the shaders
// up and loads the stored game state on creation; then, once the platform's
// splash is gone, shows the two logos, fades them in and out over a full-screen
// sprite and loads the menu behind them, letting it in only when the logos are
// covered again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/DataTypes.h"

namespace engine {
class Animator;
class Entity;
class Registry;
class SpriteRenderer;
struct SceneLoadOperation;
}  // namespace engine

namespace game {

class Init : public engine::Component {
 public:
  static constexpr const char* initSceneBegin = "initSceneBegin";
  static constexpr const char* initSceneInProgress = "initSceneInProgress";
  static constexpr const char* initSceneEnding = "initSceneEnding";
  static constexpr const char* logoMoveLeftState = "InitLogoMoveLeft";
  static constexpr const char* logoMoveRightState = "InitLogoMoveRight";
  static constexpr float fadeStep = 0.025f;  // alpha per step of a logo fade
  static constexpr int fadeSteps = 42;       // 1 down to -0.025 (shown as 0), and back up to 1.025 (1)
  // Share of minimalTimeInInitScene after which the start-up pass begins.
  static constexpr float additionalEffectShare = 0.75f;
  static constexpr int minTargetFrameRate = 1;
  static constexpr int maxTargetFrameRate = 240;

  Constant constant;
  float minimalTimeInInitScene = 0;  // real seconds the logos stay after the splash; >= 0
  float fadeSpeed = 0;  // scaled seconds per fade step; <= 0: no fades (the sprite stays as it is)
  engine::Handle<engine::SpriteRenderer> screenFaderRenderer;  // full-screen, in front of the logos
  engine::Handle<engine::Entity> logoGameBy;          // with its own Animator
  engine::Handle<engine::Entity> logoBrindleStudios;  // with its own Animator
  std::string initScenePhase;  // "", then initSceneBegin, initSceneInProgress, initSceneEnding
  bool additionalEffectTriggered = false;
  float splashScreenEndTimestamp = 0;  // real time at which the logo phase began
  std::shared_ptr<engine::SceneLoadOperation> async;  // the menu's background load
  std::vector<std::string> customShaderVariants;  // shader names to build before the first frame
  engine::Handle<engine::Animator> logoGameByAnim;
  engine::Handle<engine::Animator> logoBrindleStudiosAnim;

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  void ScreenFaderAlpha(float alpha);
  void AllowSwitchToGameScene();
  // A logo fade runs.
  bool fading() const;

 private:
  void SetSystemDefaults();
  void LoadShaders();
  engine::Routine LoadMenuAsyncCoroutine();
  engine::Routine LogoFadeInCoroutine();
  engine::Routine LogoFadeOutCoroutine();

  engine::RoutineHandle fadeIn_;
  engine::RoutineHandle fadeOut_;
};

}  // namespace game
