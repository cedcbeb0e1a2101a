// One side of the frame around the player: a trigger volume tagged
// "WorldBorder" that moves the world one tile its way when the player's
// locator touches it, and tells wrapping objects which side they crossed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/DataTypes.h"

namespace engine {
class Registry;
}

namespace game {

class WorldTileManager;

class WorldCycle : public engine::Component {
 public:
  engine::Handle<WorldTileManager> worldTileManager;
  DataTypes::Direction thisBorderPosition = DataTypes::Direction::Top;  // the side of the frame this border is

  DataTypes::Direction GetThisBorderPosition() const { return thisBorderPosition; }

  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
