// A row of level marks: the levels completed in the active look, the levels
// still to complete before a required one in the required look, the rest in
// the default look, and "+ " marks after the row for the best-ever result in
// the last level. The HUD shows the current level with it; the menu's plane
// carousel shows the levels a plane needs. The three looks come from the
// designer's own row: the first mark active, the second-to-last required, the
// last default.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UISprite.h"

namespace engine {
class Registry;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class LevelIndicatorGhost;

class LevelIndicator : public engine::Component {
 public:
  std::vector<engine::Handle<engine::UIImage>> levelIndicatorItem;  // one per level, in order; at least 2
  std::vector<engine::Handle<LevelIndicatorGhost>> levelIndicatorGhost;  // one per mark, same order
  engine::Handle<engine::UIText> levelIndicatorTextExtension;  // may be empty
  static constexpr int maxExtensionLength = 3;  // "+ " marks at most
  engine::AssetRef<engine::UISprite> spriteDefault;
  engine::AssetRef<engine::UISprite> spriteActive;
  engine::AssetRef<engine::UISprite> spriteRequired;
  glm::vec4 colorDefault{1};
  glm::vec4 colorActive{1};
  glm::vec4 colorRequired{1};
  int lastUpdatedLevel = -1;  // -1: no level shown yet, so the first update animates nothing

  static void Register(engine::Registry& r);

  void OnCreate() override;

  // `level` is 1-based; `visualisedRequiredLevel` -1 shows no requirement.
  void UpdateLevel(int level, int visualisedRequiredLevel);

  // Marks in the active look; -1 before the first update.
  int ActiveMarks() const;

  // A mark's look (the life marks take theirs the same way).
  static void SetLook(engine::UIImage& image, const engine::AssetRef<engine::UISprite>& sprite,
                      const glm::vec4& color);
  static int CountLook(const std::vector<engine::Handle<engine::UIImage>>& marks,
                       const engine::AssetRef<engine::UISprite>& sprite, const glm::vec4& color);

 private:
  std::string extension_;  // the "+ " text, kept so that a refresh does not allocate
};

}  // namespace game
