// The camera's switchable post-processing pass: the player's high-quality
// graphics setting, kept in the preference store under "pref_hqgraphics"
// (1 on, 0 off, absent on) and written the moment it changes.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {
class Registry;
}

namespace game {

class ImgFxPostprocess : public engine::Component {
 public:
  static constexpr const char* prefKey = "pref_hqgraphics";

  static void Register(engine::Registry& r);

  engine::MaterialRef ImgFxMaterial;
  bool postprocessingEnabled = false;

  void OnCreate() override;
  void OnStart() override;
  ImagePass DeclareImagePass(const engine::Material*& tint) const override;
  bool OnRenderImage(engine::RenderTarget& source, engine::RenderTarget& destination) override;

  void SetPostProcessingState(bool newState);
  void EnablePostprocessing();
  void DisablePostprocessing();
  bool GetPostprocessingState() const { return postprocessingEnabled; }
};

}  // namespace game
