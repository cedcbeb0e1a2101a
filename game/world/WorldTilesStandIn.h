// Stands in for the world's tile grid until the tiles come: a 9 x 9 grid of
// 150-unit cells centred on the player's cell, whose cell centres at the
// flight level are where AI planes may be born, and four "WorldBorder" volumes
// on its edge that move with it (free planes reaching them are rebuilt elsewhere).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class GameManager;

class WorldTilesStandIn : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;  // reaches the player's plane and its birthplace (the flight level)
  static constexpr float cellSize = 150;
  static constexpr int cellsAcross = 9;  // odd: the player's cell is the middle one
  // Top (+z), Bottom (-z), Left (-x), Right (+x); each tagged "WorldBorder", its
  // volume reaching outwards from where it is placed: on the grid's edge.
  std::vector<engine::Handle<engine::Entity>> borders;

  // A random cell centre of the grid, at the flight level.
  glm::vec3 GetRandomAIPlaneBirthPlace();
  // The centre of the player's cell, at the flight level.
  glm::vec3 GridCentre() const;

  void OnStart() override;
  void OnLateUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  void PlaceBorders();

  glm::vec3 placedAt_{0.0f};
  bool placed_ = false;
};

}  // namespace game
