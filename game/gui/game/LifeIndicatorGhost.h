// The ghost image over one life mark: a won life's mark shrinks in from the
// ghost's own size, a lost life's mark fades from opaque to the designer's
// overlay colour. Each animation stops the one before; both run on real time.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class UIImage;
}  // namespace engine

namespace game {

class LifeIndicatorGhost : public engine::Component {
 public:
  static constexpr float animationSpeed = 0.5f;  // animation progress per real second
  engine::Handle<engine::UIImage> image;         // own; hidden until an animation shows it
  glm::vec3 initialLocalScale{1};                // the designer's scale
  glm::vec4 initialColor{1};                     // the designer's image colour
  glm::vec4 opaqueOverlayColor{1};               // initialColor, opaque
  glm::vec4 transparentOverlayColor{1, 1, 1, 0};  // designer-set colour; its alpha is made 0
  float t = 0;                                   // animation progress, 0..1

  static void Register(engine::Registry& r);

  void OnStart() override;

  void VisualizeLifeAchieved();
  void VisualizeLifeLost();

 private:
  engine::Routine LifeAchievedCoroutine();
  engine::Routine LifeLostCoroutine();
};

}  // namespace game
