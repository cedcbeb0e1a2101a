// A tile's visibility sensor: a trigger volume covering the tile, outside its
// model, that shows the tile when the camera's view volume reaches it and hides
// it again when the view has left.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class WorldTile;

class WorldTileLocator : public engine::Component {
 public:
  engine::Handle<WorldTile> parentTile;  // the WorldTile of the parent entity, found on creation
  // Scene seconds during which a tile the view reaches shows at once, so the
  // first picture has its ground.
  static constexpr float maxTimeSinceLevelLoad = 0.25f;

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
