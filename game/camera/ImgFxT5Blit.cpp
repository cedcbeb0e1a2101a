#include "game/camera/ImgFxT5Blit.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"
#include "game/camera/CameraTrace.h"
#include "game/camera/ImageEffects.h"

namespace game {

void ImgFxT5Blit::Register(engine::Registry& r) {
  r.Register<ImgFxT5Blit>("ImgFxT5Blit")
      .Field("FxMat", &ImgFxT5Blit::FxMat)
      .Field("gameByText", &ImgFxT5Blit::gameByText)
      .Field("tarnwickText0", &ImgFxT5Blit::tarnwickText0)
      .Field("tarnwickText1", &ImgFxT5Blit::tarnwickText1)
      .Operation("BeginEffectApplication", &ImgFxT5Blit::BeginEffectApplication)
      .Validate([](ImgFxT5Blit& c) { return RequireCameraOnEntity(c); });
}

void ImgFxT5Blit::OnCreate() { InstallCameraTrace(*this); }

// It sets "_EffectAmount" as it goes, so it is never folded into the colours.
engine::Component::ImagePass ImgFxT5Blit::DeclareImagePass(const engine::Material*&) const {
  return FxMat ? ImagePass::Other : ImagePass::None;
}

bool ImgFxT5Blit::OnRenderImage(engine::RenderTarget& source, engine::RenderTarget& destination) {
  if (engine::Material* m = FxMat.get()) m->SetFloat("_EffectAmount", progress * 0.1f);
  // At strength 0 the pass would copy the picture unchanged. Skipping it keeps
  // the start-up's first frame from building the pass's shader (some 60 ms on
  // a software rasteriser) long before the effect begins.
  if (progress <= 0) return false;
  return BlitThrough(*this, source, destination, FxMat.get());
}

void ImgFxT5Blit::BeginEffectApplication() { StartRoutine(EffectApplicationCoroutine()); }

engine::Routine ImgFxT5Blit::EffectApplicationCoroutine() {
  co_await engine::WaitForSecondsRealtime(initialDelay);
  const engine::UIText* first = gameByText.Get();
  const glm::vec4 textColor = first ? first->color : glm::vec4(1);
  progress = 0;
  float t = 0;
  for (;;) {
    progress = t;
    // t × fadeLength is the seconds since the start: the texts are gone after the first.
    textAlpha = std::max(0.0f, 1.0f - fadeLength * t);
    for (const auto* text : {&gameByText, &tarnwickText0, &tarnwickText1})
      if (engine::UIText* x = text->Get()) x->color = glm::vec4(glm::vec3(textColor), textAlpha);
    co_await engine::NextFrame();
    t += engine().time().deltaTime / fadeLength;
    if (t >= 1) {
      progress = 1;
      break;
    }
  }
}

}  // namespace game
