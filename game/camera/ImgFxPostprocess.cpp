/*
 * Switches a camera pass on and off and remembers the choice. OnStart reads the stored preference
 * and goes through the same enable and disable methods as later callers, so the stored value,
 * postprocessingEnabled and the component's enabled state change together. The two image hooks
 * hand ImgFxMaterial to shared helpers.
 */
#include "game/camera/ImgFxPostprocess.h"

#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/camera/CameraTrace.h"
#include "game/camera/ImageEffects.h"

namespace game {

void ImgFxPostprocess::Register(engine::Registry& r) {
  r.Register<ImgFxPostprocess>("ImgFxPostprocess")
      .Field("ImgFxMaterial", &ImgFxPostprocess::ImgFxMaterial)
      .Operation("EnablePostprocessing", &ImgFxPostprocess::EnablePostprocessing)
      .Operation("DisablePostprocessing", &ImgFxPostprocess::DisablePostprocessing)
      .Validate([](ImgFxPostprocess& c) { return RequireCameraOnEntity(c); });
}

void ImgFxPostprocess::OnCreate() { InstallCameraTrace(*this); }

void ImgFxPostprocess::OnStart() {
  const engine::PreferenceStore* store = GetPreferenceStore();
  // Only a stored 1 switches the pass on. Starting also writes the result back: an absent key
  // becomes 1, and any other number becomes 0.
  SetPostProcessingState((store ? store->GetInt(prefKey, 1) : 1) == 1);
}

void ImgFxPostprocess::SetPostProcessingState(bool newState) {
  if (newState)
    EnablePostprocessing();
  else
    DisablePostprocessing();
}

void ImgFxPostprocess::EnablePostprocessing() {
  // Without a store the switch still takes effect, but nothing is saved.
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(prefKey, 1);
  postprocessingEnabled = true;
  SetEnabled(true);
}

void ImgFxPostprocess::DisablePostprocessing() {
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(prefKey, 0);
  postprocessingEnabled = false;
  SetEnabled(false);
}

engine::Component::ImagePass ImgFxPostprocess::DeclareImagePass(const engine::Material*& tint) const {
  return DeclarePassThrough(ImgFxMaterial.get(), tint);
}

bool ImgFxPostprocess::OnRenderImage(engine::RenderTarget& source, engine::RenderTarget& destination) {
  return BlitThrough(*this, source, destination, ImgFxMaterial.get());
}

}  // namespace game
