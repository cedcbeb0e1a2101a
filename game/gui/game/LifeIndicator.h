// A row of life marks: the lives left in the active look, the rest in the
// default look (active from the first mark, default from the last). The
// row's length is the most lives a player can hold. A change of lives
// animates the ghost of the mark won or lost; the first update only shows.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UISprite.h"

namespace engine {
class Registry;
class UIImage;
}  // namespace engine

namespace game {

class LifeIndicatorGhost;

class LifeIndicator : public engine::Component {
 public:
  std::vector<engine::Handle<engine::UIImage>> lifeIndicatorItem;  // one per possible life; at least 1
  std::vector<engine::Handle<LifeIndicatorGhost>> lifeIndicatorGhost;  // one per mark, same order
  engine::AssetRef<engine::UISprite> spriteDefault;
  engine::AssetRef<engine::UISprite> spriteActive;
  glm::vec4 colorDefault{1};
  glm::vec4 colorActive{1};
  int lastUpdatedLifeAmount = -1;  // -1: no lives shown yet

  static void Register(engine::Registry& r);

  void OnCreate() override;

  void UpdateLives(int lives);

  // Marks in the active look; -1 before the first update.
  int ActiveMarks() const;
};

}  // namespace game
