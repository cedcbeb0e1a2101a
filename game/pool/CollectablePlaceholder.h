// A place on the world for one gem. It is filled before its first frame and
// each time its tile moves, unless it holds a gem, the player's credits are at
// their most, or its last gem was taken and no plane has been shot down since.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}  // namespace engine

namespace game {

class Collectable;
class GameManager;

class CollectablePlaceholder : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameManager> gameManager;  // set in the scene, checked at load
  bool itemPresent = false;
  int killsWhenLastItemPickedUp = -1;  // Game::kills when its last gem went; -1: never
  engine::Handle<Collectable> placedCollectable;  // the gem last placed here

  void OnStart() override;

  // Places a gem if the rules allow (before the first frame, and when the tile moves).
  void PopulateWithItem();
  // Its gem was picked up.
  void ItemPickedUpFromThisPlaceholder();
};

}  // namespace game
