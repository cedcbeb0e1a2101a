/*
 * Drives one full-screen image whose alpha a coroutine moves each frame by unscaled time. Three
 * routines share that image: fade-in, fade-out and soft flash. Each start goes through StopFades
 * first, so at most one of them runs. A fade-in ends with the image disabled, while a fade-out
 * ends with it opaque and then calls back to load the requested scene, if there is one. From the
 * moment such a loading fade-out begins, sceneLoadPending_ turns away flashes, resets and plain
 * fade-outs.
 */
#include "game/app/ScreenFader.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIImage.h"
#include "game/app/AppManager.h"
#include "game/app/Debug.h"
#include "game/app/SceneManagerGame.h"
#include "game/app/SceneManagerMenu.h"

namespace game {

void ScreenFader::Register(engine::Registry& r) {
  r.RegisterEnum<CallbackSceneLoad>("ScreenFader.CallbackSceneLoad",
                                    {{"stayInCurrentScene", CallbackSceneLoad::stayInCurrentScene},
                                     {"loadMenu", CallbackSceneLoad::loadMenu},
                                     {"loadGame", CallbackSceneLoad::loadGame}});
  r.Register<ScreenFader>("ScreenFader")
      .Field("sceneManagerMenu", &ScreenFader::sceneManagerMenu)
      .Field("sceneManagerGame", &ScreenFader::sceneManagerGame)
      .Field("logoAnimator", &ScreenFader::logoAnimator)
      .Field("proceduralFadeSpeed", &ScreenFader::proceduralFadeSpeed)
      .Field("proceduralExtendedFadeInitialDelay", &ScreenFader::proceduralExtendedFadeInitialDelay)
      .Operation("Reset", &ScreenFader::Reset)
      .Operation("FadeScreenOutCallback", &ScreenFader::FadeScreenOutCallback)
      .Operation("CallAppManagerToLoadGameScene", &ScreenFader::CallAppManagerToLoadGameScene)
      .Operation("CallAppManagerToLoadMenuScene", &ScreenFader::CallAppManagerToLoadMenuScene)
      .Validate([](ScreenFader& f) -> std::string {
        if (!f.entity().GetComponent<engine::UIImage>()) return "needs a UIImage on its entity";
        // The fades divide by this speed or multiply by it: at 0 the progress would never pass 1
        // and a fade would never end. The isfinite test also rejects NaN and infinity.
        if (!(std::isfinite(f.proceduralFadeSpeed) && f.proceduralFadeSpeed > 0))
          return "proceduralFadeSpeed must be a number > 0 (fade progress per second), is " +
                 std::to_string(f.proceduralFadeSpeed);
        if (!(std::isfinite(f.proceduralExtendedFadeInitialDelay) && f.proceduralExtendedFadeInitialDelay >= 0))
          return "proceduralExtendedFadeInitialDelay must be a number of seconds >= 0";
        // Exactly one scene manager: it is how a finished fade-out reaches the application manager.
        const int managers = (f.sceneManagerMenu ? 1 : 0) + (f.sceneManagerGame ? 1 : 0);
        if (managers != 1)
          return "needs exactly one scene manager: set sceneManagerMenu in the menu or sceneManagerGame in the game, "
                 "not both";
        // The logo is optional, but an animator that is set must have both states, since the fades
        // play them by name.
        if (const engine::Animator* a = f.logoAnimator.Get())
          for (const char* state : {logoSlideInState, logoSlideOutState})
            if (!a->HasState(state)) return std::string("logoAnimator needs the state \"") + state + "\"";
        return "";
      });
}

void ScreenFader::OnCreate() {
  image = entity().GetComponent<engine::UIImage>();
  if (engine::UIImage* i = image.Get()) i->SetEnabled(false);
  flashLimiter_.Load();
}

void ScreenFader::OnStart() { StartRoutine(SceneOpenedCoroutine()); }

engine::Routine ScreenFader::SceneOpenedCoroutine() {
  // Waiting for the end of the frame lets fade-ins asked for in other components' OnStart count as
  // openings, in whatever order those components start.
  co_await engine::WaitForEndOfFrame();
  opened_ = true;
}

void ScreenFader::FadeScreenIn(const glm::vec4& fadeFrom, bool withLogoSlideOut, bool extendedAnimLength) {
  if (sceneLoadPending_) return;  // a flash must not cancel the scene change
  // The scene managers open their scenes in the first frame; a flash comes later.
  const bool flash = opened_ && !withLogoSlideOut && !extendedAnimLength;
  // Openings never ask the limiter, so they neither use up its allowance nor can be skipped by it.
  if (flash) {
    // One too many this second is skipped: what shows goes on as it was.
    if (!flashLimiter_.TryStart(engine().time().realTime)) return;
    if (flashLimiter_.reduceFlashing()) {
      SoftFlash(fadeFrom);
      return;
    }
  }
  // Has to come before the image is set up, because it clears the alpha and disables the image.
  StopFades();
  SetAlpha(opaque);
  if (engine::UIImage* i = image.Get()) {
    i->color = fadeFrom;
    i->SetEnabled(true);
  }
  fadeIn_ = StartRoutine(FadeInCoroutine(extendedAnimLength));
  if (withLogoSlideOut)
    if (engine::Animator* a = logoAnimator.Get()) a->Play(logoSlideOutState);
}

void ScreenFader::FadeScreenOut(const glm::vec4& fadeTo, bool withLogoSlideIn,
                                CallbackSceneLoad loadSceneWhenFinished) {
  const bool loads = loadSceneWhenFinished != CallbackSceneLoad::stayInCurrentScene;
  // Only another scene change replaces one under way (the last one asked for wins).
  if (sceneLoadPending_ && !loads) return;
  StopFades();
  if (engine::UIImage* i = image.Get()) {
    i->color = fadeTo;
    i->SetEnabled(true);
  }
  loadGameSceneAfterFadeOut = loadSceneWhenFinished;
  // Once true, this stays true for the rest of the fader's life: a later fade-out gets this far
  // only if it loads a scene too. The target is stored before the routine starts, since the
  // callback reads it at the end.
  sceneLoadPending_ = loads;
  fadeOut_ = StartRoutine(FadeOutCoroutine(proceduralFadeSpeed));
  if (withLogoSlideIn)
    if (engine::Animator* a = logoAnimator.Get()) a->Play(logoSlideInState);
}

void ScreenFader::Reset() {
  if (sceneLoadPending_) return;
  StopFades();
}

// Leaves a clean slate whichever fade was running: no routine, a clear image, and the image
// disabled.
void ScreenFader::StopFades() {
  StopRoutine(fadeIn_);
  StopRoutine(fadeOut_);
  StopRoutine(softFlash_);
  SetAlpha(transparent);
  if (engine::UIImage* i = image.Get()) i->SetEnabled(false);
}

void ScreenFader::SetAlpha(float alpha) {
  if (engine::UIImage* i = image.Get()) i->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
}

bool ScreenFader::fading() const {
  const engine::Routines& r = engine().routines();
  return r.IsRunning(fadeIn_) || r.IsRunning(fadeOut_) || r.IsRunning(softFlash_);
}

engine::Routine ScreenFader::FadeInCoroutine(bool extendWithInitialDelay) {
  if (extendWithInitialDelay) co_await engine::WaitForSecondsRealtime(proceduralExtendedFadeInitialDelay);
  float t = 0;
  SetAlpha(1 - t);
  co_await engine::NextFrame();
  for (;;) {
    // At the default speed of 2 a fade takes half a second. With frames of 0.2 s, t goes 0.4, 0.8,
    // 1.2, so the alpha goes 0.6, 0.2 and then the loop ends and sets 0.
    t += engine().time().unscaledDeltaTime * proceduralFadeSpeed;
    if (t > 1) break;
    SetAlpha(1 - t);
    co_await engine::NextFrame();
  }
  SetAlpha(0);
  if (engine::UIImage* i = image.Get()) i->SetEnabled(false);
}

void ScreenFader::SoftFlash(const glm::vec4& color) {
  engine::UIImage* i = image.Get();
  // A soft flash still showing is taken up where it is: cut to clear first,
  // the two would flicker.
  const bool showing = engine().routines().IsRunning(softFlash_) && i && i->enabled();
  // Read before StopFades, which sets the alpha to 0. A soft flash caught at 0.3 is therefore
  // continued from 0.3, in the new colour.
  const float from = showing ? i->color.a : transparent;
  StopFades();
  if (i) {
    i->color = glm::vec4(glm::vec3(color), from);
    i->SetEnabled(true);
  }
  // Half of what a flash starts at (fully covering), over the time a flash takes.
  softFlash_ = StartRoutine(SoftFlashCoroutine(from, FlashLimiter::contrastShare * opaque));
}

engine::Routine ScreenFader::SoftFlashCoroutine(float from, float peak) {
  // A full fade lasts 1 / proceduralFadeSpeed seconds. The ease-in is taken out of that, so the
  // flash as a whole keeps the same length.
  const float fall = 1 / proceduralFadeSpeed - FlashLimiter::easeSeconds;
  float elapsed = 0;
  for (;;) {
    const float a = FlashLimiter::SoftFlashAlpha(elapsed, from, peak, fall);
    // A negative alpha is the limiter's sign that the flash is over; it is never drawn.
    if (a < 0) break;
    SetAlpha(a);
    co_await engine::NextFrame();
    elapsed += engine().time().unscaledDeltaTime;
  }
  SetAlpha(0);
  if (engine::UIImage* i = image.Get()) i->SetEnabled(false);
}

engine::Routine ScreenFader::FadeOutCoroutine(float speed) {
  float t = 0;
  SetAlpha(t);  // clear in the frame the fade was asked for
  co_await engine::NextFrame();
  for (;;) {
    t += engine().time().unscaledDeltaTime * speed;
    // The test is "greater than", so a t of exactly 1 is still drawn. At speed 2 with frames of
    // 0.25 s, t goes 0.5, 1.0, 1.5, and the callback comes in the third of these frames.
    if (t > 1) break;
    SetAlpha(t);
    co_await engine::NextFrame();
  }
  // The image stays enabled and opaque, unlike after a fade-in, so the old scene is not seen again
  // while the next one loads.
  SetAlpha(1);
  FadeScreenOutCallback();
}

void ScreenFader::FadeScreenOutCallback() {
  switch (loadGameSceneAfterFadeOut) {
    case CallbackSceneLoad::loadMenu: CallAppManagerToLoadMenuScene(); break;
    case CallbackSceneLoad::loadGame: CallAppManagerToLoadGameScene(); break;
    case CallbackSceneLoad::stayInCurrentScene: break;  // the screen stays covered
  }
}

// Registration demands exactly one scene manager, so the order of the two tests does not matter.
// The result is null when that manager's own appManager handle is empty, and the callers then log
// an error instead of loading.
AppManager* ScreenFader::ReachAppManager() const {
  if (const SceneManagerMenu* menu = sceneManagerMenu.Get()) return menu->appManager.Get();
  if (const SceneManagerGame* game = sceneManagerGame.Get()) return game->appManager.Get();
  return nullptr;
}

void ScreenFader::CallAppManagerToLoadGameScene() {
  if (AppManager* app = ReachAppManager())
    app->LoadGameScene();
  else
    Debug::LogError("ScreenFader has no reference to AppManager. Unable to load Game Scene.");
}

void ScreenFader::CallAppManagerToLoadMenuScene() {
  if (AppManager* app = ReachAppManager())
    app->LoadMenuScene();
  else
    Debug::LogError("ScreenFader has no reference to AppManager. Unable to load Menu Scene.");
}

}  // namespace game
