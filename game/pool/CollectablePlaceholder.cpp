#include "game/pool/CollectablePlaceholder.h"

#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "game/pool/Collectable.h"
#include "game/pool/GameObjectPool.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"

namespace game {

void CollectablePlaceholder::Register(engine::Registry& r) {
  r.Register<CollectablePlaceholder>("CollectablePlaceholder")
      .Field("gameManager", &CollectablePlaceholder::gameManager)
      .Operation("PopulateWithItem", &CollectablePlaceholder::PopulateWithItem)
      // Where it is placed: a tile template names the game manager of the scene that places it.
      .ValidateInScene([](CollectablePlaceholder& p, const engine::Layers&) -> std::string {
        return p.gameManager ? "" : "gameManager must name the scene's GameManager (the way to the pool's gems)";
      });
}

void CollectablePlaceholder::OnStart() { PopulateWithItem(); }

void CollectablePlaceholder::PopulateWithItem() {
  // After a gem went from here, the place stays empty until one more plane is down.
  if (itemPresent || Game::playerAssets.MaxCreditsReached() || killsWhenLastItemPickedUp == Game::kills) return;
  const GameManager* gm = gameManager.Get();
  GameObjectPool* pool = gm ? gm->gameObjectPool.Get() : nullptr;
  Collectable* gem = pool ? pool->PullOutCollectable() : nullptr;
  placedCollectable = gem;
  if (!gem) return;  // none free: tried again when the tile moves
  gem->EnterGameplay(this, glm::vec3(0.0f));
  itemPresent = true;
}

void CollectablePlaceholder::ItemPickedUpFromThisPlaceholder() {
  itemPresent = false;
  killsWhenLastItemPickedUp = Game::kills;
}

}  // namespace game
