// The start-up camera's pass whose strength ("_EffectAmount", 0 to 0.1) rises
// over ten seconds of game time once started, while the logos' credit texts
// fade out within the first second.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {
class Registry;
class UIText;
}  // namespace engine

namespace game {

class ImgFxT5Blit : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::MaterialRef FxMat;  // reads "_EffectAmount"
  float progress = 0;         // 0..1
  engine::Handle<engine::UIText> gameByText;
  engine::Handle<engine::UIText> tarnwickText0;
  engine::Handle<engine::UIText> tarnwickText1;
  static constexpr float initialDelay = 0.0f;  // real seconds before the effect starts
  static constexpr float fadeLength = 10.0f;   // game seconds for the whole effect
  float textAlpha = 1;

  void OnCreate() override;
  ImagePass DeclareImagePass(const engine::Material*& tint) const override;
  bool OnRenderImage(engine::RenderTarget& source, engine::RenderTarget& destination) override;

  void BeginEffectApplication();

 private:
  engine::Routine EffectApplicationCoroutine();
};

}  // namespace game
