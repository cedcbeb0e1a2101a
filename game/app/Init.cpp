/*
 * Takes the game from the splash to the menu. Creation records the time scale, sets the frame rate
 * and warms the shaders; OnUpdate then moves through the phases in initScenePhase, at most one
 * step a frame, and starts routines for the slower work. The load routine puts the menu's load in
 * async and holds it back, the fade routines drive the sprite's alpha, and the fade-out releases
 * the load at its end. Phase times count real seconds, fades scaled ones.
 */
#include "game/app/Init.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/SplashScreen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/SpriteRenderer.h"
#include "game/app/App.h"
#include "game/app/AppManager.h"
#include "game/camera/ImgFxT5Blit.h"
#include "game/progress/Game.h"

namespace game {

namespace {

// "" when the logo entity is unset (its steps are skipped) or carries an
// Animator with the state the start-up plays.
std::string CheckLogo(const engine::Handle<engine::Entity>& logo, const char* field, const char* state) {
  const engine::Entity* e = logo.Get();
  if (!e) return "";
  const engine::Animator* a = e->GetComponent<engine::Animator>();
  if (!a) return std::string(field) + " needs an Animator on its entity";
  if (!a->HasState(state)) return std::string(field) + "'s Animator needs the state \"" + state + "\"";
  return "";
}

}  // namespace

void Init::Register(engine::Registry& r) {
  r.Register<Init>("Init")
      .Field("constant", &Init::constant)
      .Field("minimalTimeInInitScene", &Init::minimalTimeInInitScene)
      .Field("fadeSpeed", &Init::fadeSpeed)
      .Field("screenFaderRenderer", &Init::screenFaderRenderer)
      .Field("logoGameBy", &Init::logoGameBy)
      .Field("logoBrindleStudios", &Init::logoBrindleStudios)
      .Field("customShaderVariants", &Init::customShaderVariants)
      .Operation("AllowSwitchToGameScene", &Init::AllowSwitchToGameScene)
      .Validate([](Init& i) -> std::string {
        // NaN or infinity would keep the time test in OnUpdate false for good, and the fade-out
        // that ends the start-up would never begin.
        if (!(std::isfinite(i.minimalTimeInInitScene) && i.minimalTimeInInitScene >= 0))
          return "minimalTimeInInitScene must be a number of seconds >= 0, is " +
                 std::to_string(i.minimalTimeInInitScene);
        if (!std::isfinite(i.fadeSpeed)) return "fadeSpeed must be a number (<= 0: no fades)";
        const int rate = i.constant.targetFrameRate;
        if (rate < minTargetFrameRate || rate > maxTargetFrameRate)
          return "constant.targetFrameRate must be from " + std::to_string(minTargetFrameRate) + " to " +
                 std::to_string(maxTargetFrameRate) + ", is " + std::to_string(rate);
        for (const std::string& s : i.customShaderVariants)
          if (!engine::shaders::IsShaderName(s)) return "customShaderVariants: \"" + s + "\" is not one of our shaders";
        // Each check returns its own message, and the first problem found is the one reported.
        if (std::string p = CheckLogo(i.logoGameBy, "logoGameBy", logoMoveLeftState); !p.empty()) return p;
        if (std::string p = CheckLogo(i.logoBrindleStudios, "logoBrindleStudios", logoMoveRightState); !p.empty())
          return p;
        return AppManager::CheckSingle(i.engine());
      });
}

void Init::OnCreate() {
  SetSystemDefaults();
  LoadShaders();
  Game::Init();
}

void Init::SetSystemDefaults() {
  // Must read the time scale before anything in the game changes it, since this value becomes the
  // default.
  AppManager::defaultTimeScale = engine().time().timeScale;
  engine().targetFrameRate = constant.targetFrameRate;
}

void Init::LoadShaders() {
  engine::Renderer* renderer = engine().GetSubsystem<engine::Renderer>();
  // Variants that are already warm are not built again, and without a renderer the step is
  // skipped.
  if (renderer && !renderer->ShadersWarmedUp(customShaderVariants)) renderer->WarmUpShaders(customShaderVariants);
}

void Init::OnStart() {
  engine().backgroundLoadingPriority = engine::LoadingPriority::Normal;
  // Covers the logos until the fade-in starts; its first step is also alpha 1, so nothing jumps.
  ScreenFaderAlpha(1);
  if (const engine::Entity* e = logoGameBy.Get()) logoGameByAnim = e->GetComponent<engine::Animator>();
  if (const engine::Entity* e = logoBrindleStudios.Get()) logoBrindleStudiosAnim = e->GetComponent<engine::Animator>();
}

void Init::OnUpdate() {
  const double now = engine().time().realTime;
  // An empty phase means the splash may still be showing. Without a splash subsystem the wait ends
  // on the first update.
  if (initScenePhase.empty()) {
    const engine::SplashScreen* splash = engine().GetSubsystem<engine::SplashScreen>();
    if (!splash || splash->isFinished()) initScenePhase = initSceneBegin;
    return;
  }
  if (initScenePhase == initSceneBegin) {
    // Taken here and not in OnStart, so that time spent on the splash does not shorten the logos'
    // stay.
    splashScreenEndTimestamp = static_cast<float>(now);
    StartRoutine(LoadMenuAsyncCoroutine());
    fadeIn_ = StartRoutine(LogoFadeInCoroutine());
    if (engine::Animator* a = logoGameByAnim.Get()) a->Play(logoMoveLeftState);
    if (engine::Animator* a = logoBrindleStudiosAnim.Get()) a->Play(logoMoveRightState);
    initScenePhase = initSceneInProgress;
    return;
  }
  if (initScenePhase == initSceneInProgress) {
    // With a minimum of 4 seconds the effect begins after 3 and the fade-out after 4. The flag is
    // set before the camera is looked up, so this is tried once even if no camera or effect is
    // found. A long frame that passes both times does both, in this order.
    if (!additionalEffectTriggered && now > splashScreenEndTimestamp + additionalEffectShare * minimalTimeInInitScene) {
      additionalEffectTriggered = true;
      if (engine::Camera* cam = engine::Camera::main(engine()))
        if (ImgFxT5Blit* fx = cam->entity().GetComponent<ImgFxT5Blit>()) fx->BeginEffectApplication();
    }
    if (now > splashScreenEndTimestamp + minimalTimeInInitScene) {
      fadeOut_ = StartRoutine(LogoFadeOutCoroutine());
      initScenePhase = initSceneEnding;
    }
  }
  // initSceneEnding: the fade-out routine finishes the start-up.
}

void Init::ScreenFaderAlpha(float alpha) {
  // The clamp lets the fades overshoot: their last steps ask for -0.025 and 1.025.
  if (engine::SpriteRenderer* s = screenFaderRenderer.Get()) s->color.a = std::clamp(alpha, 0.0f, 1.0f);
}

void Init::AllowSwitchToGameScene() {
  // The load exists only once its routine has run, hence the null test; initDone is set either
  // way.
  if (async) async->allowSceneActivation = true;
  App::initDone = true;
}

bool Init::fading() const {
  return engine().routines().IsRunning(fadeIn_) || engine().routines().IsRunning(fadeOut_);
}

engine::Routine Init::LoadMenuAsyncCoroutine() {
  async = engine().LoadSceneAsync(AppManager::menuSceneName);
  // Set before the routine first waits, so that a quick load cannot bring the menu in while the
  // logos show. The loop below keeps its own shared pointer, so the operation outlives a change to
  // async.
  async->allowSceneActivation = false;
  // Held back, the load stays at 0.9 until the fade-out lets it in. One that
  // another load replaced is done without ever getting there.
  const std::shared_ptr<engine::SceneLoadOperation> load = async;
  while (load->progress < 1.0f && !load->isDone) co_await engine::NextFrame();
  co_await engine::WaitForLoad(load);
}

engine::Routine Init::LogoFadeInCoroutine() {
  // Leaves the sprite at the full alpha OnStart gave it.
  if (fadeSpeed <= 0) co_return;
  // Counted in steps, not by adding 0.025 up: a sum that drifts would lose the last step.
  for (int step = 0; step < fadeSteps; ++step) {
    ScreenFaderAlpha(1.0f - fadeStep * static_cast<float>(step));
    co_await engine::WaitForSeconds(fadeSpeed);
  }
}

// Step 20 gives alpha 0.5 and step 40 gives 1; the last step holds the full cover for one more
// wait.
engine::Routine Init::LogoFadeOutCoroutine() {
  if (fadeSpeed > 0) {
    for (int step = 0; step < fadeSteps; ++step) {
      ScreenFaderAlpha(fadeStep * static_cast<float>(step));
      co_await engine::WaitForSeconds(fadeSpeed);
    }
  }
  // Outside the fade test on purpose: with fades off the menu must still be let in, and then it
  // happens without a wait.
  AllowSwitchToGameScene();
}

}  // namespace game
