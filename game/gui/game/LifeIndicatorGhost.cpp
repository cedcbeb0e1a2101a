/*
 * Animates an image laid over a life mark and hides it again at the end. OnStart records the
 * designed scale and colour and prepares the overlay colours; both coroutines first reset scale
 * and colour, so a run that was cut off leaves no trace in the next. They share t and the image,
 * so one must stop before another starts.
 */
#include "game/gui/game/LifeIndicatorGhost.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIImage.h"

namespace game {

void LifeIndicatorGhost::Register(engine::Registry& r) {
  r.Register<LifeIndicatorGhost>("LifeIndicatorGhost")
      .Field("transparentOverlayColor", &LifeIndicatorGhost::transparentOverlayColor)
      .Operation("VisualizeLifeAchieved", &LifeIndicatorGhost::VisualizeLifeAchieved)
      .Operation("VisualizeLifeLost", &LifeIndicatorGhost::VisualizeLifeLost)
      .Validate([](LifeIndicatorGhost& g) -> std::string {
        return g.entity().GetComponent<engine::UIImage>() ? "" : "needs a UIImage on its entity";
      });
}

void LifeIndicatorGhost::OnStart() {
  image = entity().GetComponent<engine::UIImage>();
  initialLocalScale = transform().localScale();
  if (engine::UIImage* i = image.Get()) {
    initialColor = i->color;
    i->SetEnabled(false);
  }
  // Alpha is forced to 1 here and to 0 below, so a fade runs from solid to invisible whatever
  // alphas the scene holds.
  opaqueOverlayColor = glm::vec4(glm::vec3(initialColor), 1);
  transparentOverlayColor.a = 0;
}

void LifeIndicatorGhost::VisualizeLifeAchieved() {
  // A routine still running would go on writing t and could hide the image in mid-animation.
  StopAllRoutines();
  StartRoutine(LifeAchievedCoroutine());
}

void LifeIndicatorGhost::VisualizeLifeLost() {
  StopAllRoutines();
  StartRoutine(LifeLostCoroutine());
}

engine::Routine LifeIndicatorGhost::LifeAchievedCoroutine() {
  transform().SetLocalScale(initialLocalScale);
  if (engine::UIImage* i = image.Get()) {
    i->color = initialColor;
    i->SetEnabled(true);
  }
  t = 0;
  while (t <= 1) {
    // Mixes from the current scale, so the steps compound: with t at 0, 0.1 and 0.2 in successive
    // frames, 1, 0.9 and 0.72 of the gap to scale 1 remain.
    transform().SetLocalScale(glm::mix(transform().localScale(), glm::vec3(1), t));
    co_await engine::NextFrame();
    t += engine().time().unscaledDeltaTime * animationSpeed;
  }
  if (engine::UIImage* i = image.Get()) i->SetEnabled(false);
}

engine::Routine LifeIndicatorGhost::LifeLostCoroutine() {
  transform().SetLocalScale(glm::vec3(1));
  if (engine::UIImage* i = image.Get()) {
    i->color = opaqueOverlayColor;
    i->SetEnabled(true);
  }
  t = 0;
  while (t <= 1) {
    // Mixes between two fixed colours, so the fade is linear: at t = 0.25 the alpha is 0.75.
    if (engine::UIImage* i = image.Get()) i->color = glm::mix(opaqueOverlayColor, transparentOverlayColor, t);
    co_await engine::NextFrame();
    t += engine().time().unscaledDeltaTime * animationSpeed;
  }
  if (engine::UIImage* i = image.Get()) i->SetEnabled(false);
}

}  // namespace game
