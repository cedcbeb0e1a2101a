/*
 * Paints the first marks of a row as lives held and the rest as lives missing, and starts a ghost
 * when the number changes. OnCreate takes both looks from the row's ends, so it must run before
 * UpdateLives repaints them. The painting and counting are borrowed from LevelIndicator.
 */
#include "game/gui/game/LifeIndicator.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIImage.h"
#include "game/gui/game/InterfaceChecks.h"
#include "game/gui/game/LevelIndicator.h"
#include "game/gui/game/LifeIndicatorGhost.h"

namespace game {

void LifeIndicator::Register(engine::Registry& r) {
  r.Register<LifeIndicator>("LifeIndicator")
      .Field("lifeIndicatorItem", &LifeIndicator::lifeIndicatorItem)
      .Field("lifeIndicatorGhost", &LifeIndicator::lifeIndicatorGhost)
      .Validate([](LifeIndicator& l) -> std::string {
        return interface_checks::MarksAndGhosts(l.lifeIndicatorItem, 1, "lifeIndicatorItem", "one per possible life",
                                                l.lifeIndicatorGhost, "lifeIndicatorGhost", "LifeIndicatorGhost");
      });
}

void LifeIndicator::OnCreate() {
  if (lifeIndicatorItem.empty()) return;
  if (const engine::UIImage* active = lifeIndicatorItem.front().Get()) {
    spriteActive = active->sprite;
    colorActive = active->color;
  }
  if (const engine::UIImage* def = lifeIndicatorItem.back().Get()) {
    spriteDefault = def->sprite;
    colorDefault = def->color;
  }
}

void LifeIndicator::UpdateLives(int lives) {
  // At -1 nothing has been shown yet, so the first update paints the row without a ghost.
  if (lastUpdatedLifeAmount != -1) {
    // One ghost per update, however many lives changed; none beyond the row.
    const auto ghost = [this](int index) -> LifeIndicatorGhost* {
      if (index < 0 || index >= static_cast<int>(lifeIndicatorGhost.size())) return nullptr;
      return lifeIndicatorGhost[static_cast<size_t>(index)].Get();
    };
    if (lastUpdatedLifeAmount < lives && lives > 0) {
      if (LifeIndicatorGhost* g = ghost(lives - 1)) g->VisualizeLifeAchieved();
    } else if (lives < lastUpdatedLifeAmount) {
      // The ghost belongs to the last mark that was lit: a drop from 3 lives to 1 animates index 2
      // and no other.
      if (LifeIndicatorGhost* g = ghost(lastUpdatedLifeAmount - 1)) g->VisualizeLifeLost();
    }
  }
  // Has to follow the comparisons above, which need the previous amount.
  lastUpdatedLifeAmount = lives;
  for (size_t k = 0; k < lifeIndicatorItem.size(); ++k)
    if (engine::UIImage* mark = lifeIndicatorItem[k].Get()) {
      // With 2 lives, indexes 0 and 1 are lit; more lives than marks simply light the whole row.
      if (static_cast<int>(k) < lives)
        LevelIndicator::SetLook(*mark, spriteActive, colorActive);
      else
        LevelIndicator::SetLook(*mark, spriteDefault, colorDefault);
    }
}

int LifeIndicator::ActiveMarks() const {
  return lastUpdatedLifeAmount < 0 ? -1 : LevelIndicator::CountLook(lifeIndicatorItem, spriteActive, colorActive);
}

}  // namespace game
