/*
 * Feeds the camera's picture through FxMat, leaving the work to shared helpers. DeclareImagePass
 * and OnRenderImage read the same material, so what is declared and what is drawn stay in step;
 * change them together.
 */
#include "game/camera/ImgFxBlit.h"

#include "engine/core/Engine.h"
#include "game/camera/CameraTrace.h"
#include "game/camera/ImageEffects.h"

namespace game {

void ImgFxBlit::Register(engine::Registry& r) {
  r.Register<ImgFxBlit>("ImgFxBlit")
      .Field("FxMat", &ImgFxBlit::FxMat)
      .Validate([](ImgFxBlit& c) { return RequireCameraOnEntity(c); });
}

void ImgFxBlit::OnCreate() { InstallCameraTrace(*this); }

engine::Component::ImagePass ImgFxBlit::DeclareImagePass(const engine::Material*& tint) const {
  return DeclarePassThrough(FxMat.get(), tint);
}

bool ImgFxBlit::OnRenderImage(engine::RenderTarget& source, engine::RenderTarget& destination) {
  return BlitThrough(*this, source, destination, FxMat.get());
}

}  // namespace game
