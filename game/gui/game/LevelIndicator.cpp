/*
 * Paints a row of marks from the current level and an optional required level, in looks taken from
 * the row itself. OnCreate has to run before the first UpdateLevel, because painting overwrites
 * the very marks the looks are read from. UpdateLevel also starts a ghost when the level rises and
 * rebuilds the text after the row from the saved statistics. SetLook and CountLook are static, so
 * the life marks can share them.
 */
#include "game/gui/game/LevelIndicator.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/gui/game/InterfaceChecks.h"
#include "game/gui/game/LevelIndicatorGhost.h"
#include "game/progress/Game.h"

namespace game {

void LevelIndicator::Register(engine::Registry& r) {
  r.Register<LevelIndicator>("LevelIndicator")
      .Field("levelIndicatorItem", &LevelIndicator::levelIndicatorItem)
      .Field("levelIndicatorGhost", &LevelIndicator::levelIndicatorGhost)
      .Field("levelIndicatorTextExtension", &LevelIndicator::levelIndicatorTextExtension)
      .Validate([](LevelIndicator& l) -> std::string {
        // The looks are read from the first, second-to-last and last marks.
        return interface_checks::MarksAndGhosts(
            l.levelIndicatorItem, 2, "levelIndicatorItem",
            "the first in the active look, the second-to-last in the required look, the last in the default look",
            l.levelIndicatorGhost, "levelIndicatorGhost", "LevelIndicatorGhost");
      });
}

void LevelIndicator::SetLook(engine::UIImage& image, const engine::AssetRef<engine::UISprite>& sprite,
                             const glm::vec4& color) {
  // Compared first: copying the reference copies its name.
  if (image.sprite.ptr != sprite.ptr) image.sprite = sprite;
  image.color = color;
}

// Sprite and colour must both match exactly; unset handles are skipped.
int LevelIndicator::CountLook(const std::vector<engine::Handle<engine::UIImage>>& marks,
                              const engine::AssetRef<engine::UISprite>& sprite, const glm::vec4& color) {
  int n = 0;
  for (const auto& h : marks)
    if (const engine::UIImage* m = h.Get()) n += m->sprite.ptr == sprite.ptr && m->color == color ? 1 : 0;
  return n;
}

int LevelIndicator::ActiveMarks() const {
  return lastUpdatedLevel < 0 ? -1 : CountLook(levelIndicatorItem, spriteActive, colorActive);
}

void LevelIndicator::OnCreate() {
  extension_.reserve(maxExtensionLength * 2);
  const size_t n = levelIndicatorItem.size();
  if (n < 2) return;
  if (const engine::UIImage* active = levelIndicatorItem[0].Get()) {
    spriteActive = active->sprite;
    colorActive = active->color;
  }
  // In a row of two marks this is the first mark again, so the required and active looks are then
  // the same.
  if (const engine::UIImage* required = levelIndicatorItem[n - 2].Get()) {
    spriteRequired = required->sprite;
    colorRequired = required->color;
  }
  if (const engine::UIImage* def = levelIndicatorItem[n - 1].Get()) {
    spriteDefault = def->sprite;
    colorDefault = def->color;
  }
}

void LevelIndicator::UpdateLevel(int level, int visualisedRequiredLevel) {
  // Later calls with a lower level leave lastUpdatedLevel alone, so it holds the highest level
  // shown: going from 3 to 1 and back to 3 starts no ghost.
  if (lastUpdatedLevel == -1) {
    lastUpdatedLevel = level;
  } else if (lastUpdatedLevel < level) {
    // The ghost of the level just completed; a level beyond the row has none.
    const int ghost = level - 2;
    // Reaching level 3 completes level 2, whose ghost has index 1. A jump from 1 to 4 animates
    // just the ghost of level 3.
    if (level >= 2 && ghost < static_cast<int>(levelIndicatorGhost.size()))
      if (LevelIndicatorGhost* g = levelIndicatorGhost[static_cast<size_t>(ghost)].Get()) g->VisualizeLevelAchieved();
    lastUpdatedLevel = level;
  }

  for (size_t k = 0; k < levelIndicatorItem.size(); ++k) {
    engine::UIImage* mark = levelIndicatorItem[k].Get();
    if (!mark) continue;
    const int markLevel = static_cast<int>(k) + 1;
    // With level 3 and required level 5, marks 1 and 2 become active, 3 and 4 required, and 5
    // onwards default.
    if (markLevel < level)
      SetLook(*mark, spriteActive, colorActive);
    else if (visualisedRequiredLevel == -1 || markLevel >= visualisedRequiredLevel)
      SetLook(*mark, spriteDefault, colorDefault);
    else
      SetLook(*mark, spriteRequired, colorRequired);
  }

  if (engine::UIText* text = levelIndicatorTextExtension.Get()) {
    // One "+ " per ten shot-downs beyond the first in the best-ever last level.
    const int best = std::clamp(Game::stats.maxKillsInLastLevel - 1, 0, 999);
    // A stored best of 25 gives 24 / 10 = 2 marks; from 31 upwards the limit of 3 is reached.
    const int n = std::clamp(best / 10, 0, maxExtensionLength);
    extension_.clear();
    for (int i = 0; i < n; ++i) extension_ += "+ ";
    if (extension_ != text->text()) text->SetText(extension_);
  }
}

}  // namespace game
