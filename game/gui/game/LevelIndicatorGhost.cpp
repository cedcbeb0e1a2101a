/*
 * Shows an image over a mark, eases its scale to 1 in a routine and hides it again. OnStart must
 * have found the image first, or the scaling runs without showing anything.
 */
#include "game/gui/game/LevelIndicatorGhost.h"

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIImage.h"

namespace game {

void LevelIndicatorGhost::Register(engine::Registry& r) {
  r.Register<LevelIndicatorGhost>("LevelIndicatorGhost")
      .Operation("VisualizeLevelAchieved", &LevelIndicatorGhost::VisualizeLevelAchieved)
      .Validate([](LevelIndicatorGhost& g) -> std::string {
        return g.entity().GetComponent<engine::UIImage>() ? "" : "needs a UIImage on its entity";
      });
}

void LevelIndicatorGhost::OnStart() {
  image = entity().GetComponent<engine::UIImage>();
  if (engine::UIImage* i = image.Get()) i->SetEnabled(false);
}

void LevelIndicatorGhost::VisualizeLevelAchieved() { StartRoutine(LevelAchievedCoroutine()); }

engine::Routine LevelIndicatorGhost::LevelAchievedCoroutine() {
  if (engine::UIImage* i = image.Get()) i->SetEnabled(true);
  t = 0;
  while (t <= 1) {
    // From wherever the ghost is, not from its designer's scale: a second
    // animation starts about at 1.
    engine::Transform& tr = transform();
    // The weight t grows while the start point moves along, so the scale closes in faster than a
    // straight blend would.
    tr.SetLocalScale(glm::mix(tr.localScale(), glm::vec3(1), t));
    co_await engine::NextFrame();
    // Unscaled time keeps this going during a pause; at 0.5 per second the run takes about two
    // seconds.
    t += engine().time().unscaledDeltaTime * animationSpeed;
  }
  if (engine::UIImage* i = image.Get()) i->SetEnabled(false);
}

}  // namespace game
