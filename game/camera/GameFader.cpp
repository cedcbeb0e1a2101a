/*
 * Drives an overlay image's opacity and enabled flag, and a field-of-view modifier, through two
 * eased coroutines that share the opacity a. Each Lerp call first sets the state its fade starts
 * from, then starts the coroutine, which ends by calling the setter for the opposite state. Since
 * both write a and the image, neither may run beside the other. OnCreate must find the image
 * first; without it the setters skip the image.
 */
#include "game/camera/GameFader.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"
#include "game/app/FlashLimiter.h"
#include "game/app/ScreenFader.h"

namespace game {

void GameFader::Register(engine::Registry& r) {
  r.RegisterEnum<GameFaderColor>("GameFader.GameFaderColor",
                                 {{"editorDefault", GameFaderColor::editorDefault}, {"gameOver", GameFaderColor::gameOver}});
  r.Register<GameFader>("GameFader")
      .Field("gameOverColor", &GameFader::gameOverColor)
      .Field("lerpSpeed", &GameFader::lerpSpeed)
      .Field("additionalFOV", &GameFader::additionalFOV)
      .Operation("SetTransparent", &GameFader::SetTransparent)
      .Operation("SetSemiTransparent", &GameFader::SetSemiTransparent)
      .Operation("LerpToTransparent", &GameFader::LerpToTransparent)
      .Validate([](GameFader& f) -> std::string {
        if (!f.entity().GetComponent<engine::UIImage>()) return "needs a UIImage on its entity";
        if (!(std::isfinite(f.lerpSpeed) && f.lerpSpeed >= 0)) return "lerpSpeed must be finite and >= 0";
        if (!std::isfinite(f.additionalFOV)) return "additionalFOV must be finite";
        return "";
      });
}

void GameFader::OnCreate() {
  image = entity().GetComponent<engine::UIImage>();
  if (engine::UIImage* i = image.Get()) {
    i->SetEnabled(false);
    // Taken before anything recolours the image, as SetColor returns to it.
    defaultColor = i->color;
  }
  engine().AddTraceSection("fader", [this](void* json) { WriteTrace(json); }, this);
}

void GameFader::OnStart() {
  // The scene is whole by now: one look, not one a frame.
  screenFader_ = engine().FindComponent<ScreenFader>();
  // Used by the trace only when the scene has no ScreenFader to ask.
  storedReduceFlashing_ = FlashLimiter::Stored();
}

void GameFader::SetColor(GameFaderColor color) {
  // Replaces the opacity along with the colour; a running fade writes its own back on its next
  // step.
  if (engine::UIImage* i = image.Get()) i->color = color == GameFaderColor::gameOver ? gameOverColor : defaultColor;
}

void GameFader::SetAlpha(float alpha) {
  if (engine::UIImage* i = image.Get()) i->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
}

void GameFader::SetTransparent() {
  SetAlpha(transparent);
  if (engine::UIImage* i = image.Get()) i->SetEnabled(false);
  currentFOVModifier = 0;
  // Both fades: a transparent fade left running would bring the overlay back.
  StopRoutine(lerpToSemiTransparentRoutine);
  StopRoutine(lerpToTransparentRoutine);
}

void GameFader::SetSemiTransparent() {
  SetAlpha(semiTransparent);
  if (engine::UIImage* i = image.Get()) i->SetEnabled(true);
}

void GameFader::LerpToSemiTransparent(bool withFOVZoom) {
  // Stops both fades and zeroes the zoom, so the fade starts from nothing. It also disables the
  // image, which is why the next line enables it again.
  SetTransparent();
  if (engine::UIImage* i = image.Get()) i->SetEnabled(true);
  StopRoutine(lerpToSemiTransparentRoutine);
  lerpToSemiTransparentRoutine = StartRoutine(LerpToSemiTransparentCoroutine(withFOVZoom));
}

void GameFader::LerpToTransparent() {
  SetSemiTransparent();
  // SetSemiTransparent stops no routine, so both fades are stopped here. The zoom is left alone
  // and drops to 0 only when the fade ends in SetTransparent.
  StopRoutine(lerpToSemiTransparentRoutine);
  StopRoutine(lerpToTransparentRoutine);
  lerpToTransparentRoutine = StartRoutine(LerpToTransparentCoroutine());
}

engine::Routine GameFader::LerpToSemiTransparentCoroutine(bool withFOVZoom) {
  a = 0;
  // Easing only approaches 0.8, so the loop ends at 0.79. With k at 0.1 the opacity goes 0.08,
  // 0.152 and so on, and gets there on the 42nd step.
  while (a < semiTransparentReached) {
    const float k = std::clamp(engine().time().unscaledDeltaTime * lerpSpeed, 0.0f, 1.0f);
    a += (semiTransparent - a) * k;
    SetAlpha(a);
    // Uses the same k as the opacity, so from 0 it has covered at least 98.75% of additionalFOV
    // when the loop ends.
    if (withFOVZoom) currentFOVModifier += (additionalFOV - currentFOVModifier) * k;
    co_await engine::NextFrame();
  }
  SetSemiTransparent();  // the zoom stays where the fade left it
}

engine::Routine GameFader::LerpToTransparentCoroutine() {
  a = semiTransparent;
  while (a > transparentReached) {
    const float k = std::clamp(engine().time().unscaledDeltaTime * lerpSpeed, 0.0f, 1.0f);
    // Each step removes the share k of what is left: 0.8 becomes 0.72 at k 0.1. The last bit, 0.01
    // or less, is dropped by SetTransparent.
    a += (transparent - a) * k;
    SetAlpha(a);
    co_await engine::NextFrame();
  }
  // Stays the last statement, as SetTransparent also stops the routine this runs in.
  SetTransparent();
}

void GameFader::WriteTrace(void* out) const {
  nlohmann::json& j = *static_cast<nlohmann::json*>(out);
  const engine::UIImage* i = image.Get();
  // What the player sees: a disabled overlay shows nothing, whatever its colour.
  j["alpha"] = i && i->isActiveAndEnabled() ? i->color.a : 0.0f;
  j["fovModifier"] = currentFOVModifier;
  const ScreenFader* screen = screenFader_.Get();
  // The live limiter wins over the stored setting, which was read once in OnStart.
  j["reduceFlashing"] = screen ? screen->flashLimiter().reduceFlashing() : storedReduceFlashing_;
  j["flashesLastSecond"] = screen ? screen->flashLimiter().FlashesInLastSecond(engine().time().realTime) : 0;
}

}  // namespace game
