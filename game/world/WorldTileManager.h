// The endless world's grid. Its tiles and the four border volumes of the frame
// around the player are the direct children of its entity; when the player's
// locator touches a border, the frame moves one tile that way and the row or
// column of tiles the player leaves behind is carried across to the leading
// edge. The tiles sit on an exact grid, so the edges are found by equality.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/DataTypes.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class GameManager;
class WorldFixedObject;
class WorldTile;

class WorldTileManager : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;  // reaches the player's plane, whose birthplace is the flight level
  float tileSize = 0;  // world units a tile's side; whole and > 0, checked at load
  int columns = 0;     // tiles along x, >= 1
  int rows = 0;        // tiles along z, >= 1
  std::vector<engine::Handle<engine::Entity>> borders;  // at most four, each a "WorldBorder" with its own side
  std::vector<engine::Handle<WorldTile>> tiles;         // columns x rows slots from creation; [0, tilesCount) used
  int tilesCount = 0;
  std::vector<engine::Handle<WorldFixedObject>> fixedObjects;  // below the manager, inactive ones too
  int fixedObjectsCount = 0;
  float minZ = 0;  // extreme tile centres, taken before each cycle moves anything
  float maxZ = 0;
  float minX = 0;
  float maxX = 0;
  glm::vec3 vec{0.0f};  // the last birth place picked; kept when there is no tile to pick

  void CycleWorld(DataTypes::Direction direction);
  glm::vec3 GetRandomAIPlaneBirthPlace();
  glm::vec3 GetClosestAIPlaceBirthPlace(const glm::vec3& position);
  glm::vec3 TilePositionToFlightLevel(const glm::vec3& position) const;
  void RecallConditionalObjectsOnAllTiles();
  void RotateAllTiles();
  void ShowAllTiles();

  // Cycles since the scene started (for the trace).
  int shifts() const { return shifts_; }
  // The registered tile whose square holds the point (x, z), or null.
  WorldTile* TileAt(const glm::vec3& position) const;

  void OnCreate() override;
  void OnStart() override;

  static void Register(engine::Registry& registry);

 private:
  void RegisterTiles();
  void ShiftBorders(DataTypes::Direction direction);
  void CalculateTileBorderCoordinates();
  void AlignFixedWorldObjects();

  int shifts_ = 0;
};

}  // namespace game
