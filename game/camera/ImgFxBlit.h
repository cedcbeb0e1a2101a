// An always-on pass of the camera's image through one material (a tint).
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {
class Registry;
}

namespace game {

class ImgFxBlit : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::MaterialRef FxMat;

  void OnCreate() override;
  ImagePass DeclareImagePass(const engine::Material*& tint) const override;
  bool OnRenderImage(engine::RenderTarget& source, engine::RenderTarget& destination) override;
};

}  // namespace game
