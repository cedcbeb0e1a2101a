/*
 * Keeps the tiles and fixed objects below one entity and moves the grid along one tile at a time.
 * CheckGrid refuses a scene whose positions would break exact comparison. OnCreate sizes the slots
 * and captures the fixed objects' rotations, which has to come before OnStart turns and hides the
 * tiles. CycleWorld then moves the borders, measures the outermost tiles, lets each tile decide
 * from those shared extremes whether it moves, and sets the fixed objects straight again. The
 * remaining methods walk the same slots to pick birth places, find a tile or repeat an operation
 * on the registered tiles.
 */
#include "game/world/WorldTileManager.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/app/Debug.h"
#include "game/flight/PlayerPlane.h"
#include "game/progress/GameManager.h"
#include "game/world/WorldCycle.h"
#include "game/world/WorldFixedObject.h"
#include "game/world/WorldTile.h"
#include "game/world/WorldTrace.h"

namespace game {

namespace {

// The finite test is needed because infinity equals its own floor and would otherwise pass as
// whole.
bool Whole(float v) { return std::isfinite(v) && std::floor(v) == v; }

// What the cycle's exact comparisons need of the scene: an identity root, a
// whole tile size and tile centres on whole multiples of it, one tile a cell,
// no more rows and columns than the grid has.
std::string CheckGrid(WorldTileManager& m) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(m.tileSize > 0) || !Whole(m.tileSize)) return "tileSize must be a whole number > 0";
  if (m.columns < 1 || m.rows < 1) return "columns and rows must be >= 1";
  if (m.transform().localToWorldMatrix() != glm::mat4(1.0f))
    return "the world's root must sit at the origin, unturned and unscaled (tiles are compared by exact position)";
  if (m.borders.size() > 4) return "borders must list at most four entities";
  std::set<int> sides;
  for (size_t i = 0; i < m.borders.size(); ++i) {
    const engine::Entity* b = m.borders[i].Get();
    const std::string at = "borders[" + std::to_string(i) + "]";
    if (!b) return at + " must name an entity";
    if (!b->CompareTag("WorldBorder")) return at + " ('" + b->name + "') must be tagged \"WorldBorder\"";
    const WorldCycle* c = b->GetComponent<WorldCycle>();
    if (!c) return at + " ('" + b->name + "') must carry a WorldCycle";
    // A set keyed by side finds duplicates: the insert fails when an earlier border already has
    // this thisBorderPosition.
    if (!sides.insert(static_cast<int>(c->thisBorderPosition)).second)
      return at + " ('" + b->name + "') is a side another border already is";
  }
  std::set<std::pair<long long, long long>> cells;
  long long loX = 0, hiX = 0, loZ = 0, hiZ = 0;
  for (engine::Transform* child : m.transform().children()) {
    const engine::Entity& e = child->entity();
    if (e.CompareTag("WorldBorder") || !e.GetComponent<WorldTile>()) continue;
    const glm::vec3 p = child->localPosition();
    // Positions become cell numbers: with tileSize 150, x = -300 gives cell -2, while x = 225
    // gives 1.5 and is refused. Multiplying back also catches a quotient that only rounding made
    // whole.
    const float cx = p.x / m.tileSize, cz = p.z / m.tileSize;
    if (!Whole(cx) || !Whole(cz) || cx * m.tileSize != p.x || cz * m.tileSize != p.z)
      return "tile '" + e.name + "' at (" + std::to_string(p.x) + ", " + std::to_string(p.z) +
             ") must sit on whole multiples of tileSize";
    const auto cell = std::make_pair(static_cast<long long>(cx), static_cast<long long>(cz));
    if (!cells.insert(cell).second) return "tile '" + e.name + "' shares its cell with another tile";
    // The first cell sets both extremes. Starting from the initial zeros would count cell 0 as
    // occupied, so tiles in cells 5 to 7 would seem to span 0 to 7.
    loX = cells.size() == 1 ? cell.first : std::min(loX, cell.first);
    hiX = cells.size() == 1 ? cell.first : std::max(hiX, cell.first);
    loZ = cells.size() == 1 ? cell.second : std::min(loZ, cell.second);
    hiZ = cells.size() == 1 ? cell.second : std::max(hiZ, cell.second);
  }
  if (cells.size() > static_cast<size_t>(m.columns) * static_cast<size_t>(m.rows))
    return "holds " + std::to_string(cells.size()) + " tiles, more than columns x rows (" +
           std::to_string(m.columns * m.rows) + ")";
  // The span is the difference of cell numbers, one less than the cells covered: with 9 columns,
  // cells -4 to 4 differ by 8 and fit, while -4 to 5 differ by 9 and are refused.
  if (!cells.empty() && (hiX - loX >= m.columns || hiZ - loZ >= m.rows))
    return "tiles must fit in columns x rows cells";
  return "";
}

}  // namespace

void WorldTileManager::Register(engine::Registry& r) {
  r.Register<WorldTileManager>("WorldTileManager")
      .Field("gameManager", &WorldTileManager::gameManager)
      .Field("tileSize", &WorldTileManager::tileSize)
      .Field("columns", &WorldTileManager::columns)
      .Field("rows", &WorldTileManager::rows)
      .Field("borders", &WorldTileManager::borders)
      .Operation("RecallConditionalObjectsOnAllTiles", &WorldTileManager::RecallConditionalObjectsOnAllTiles)
      .Operation("RotateAllTiles", &WorldTileManager::RotateAllTiles)
      .Operation("ShowAllTiles", &WorldTileManager::ShowAllTiles)
      .Validate(CheckGrid);
}

void WorldTileManager::OnCreate() {
  // Each factor is clamped before multiplying, so a negative count gives no slots instead of a
  // huge unsigned size, and two negatives can't make a positive product.
  tiles.assign(static_cast<size_t>(std::max(0, columns) * std::max(0, rows)), nullptr);
  tilesCount = 0;
  fixedObjects.clear();
  for (WorldFixedObject* f : entity().GetComponentsInChildren<WorldFixedObject>(true)) {
    // One that is switched off at load has not run its own creation hook yet;
    // by the time it does, its tile may have turned.
    f->CaptureRotation();
    fixedObjects.emplace_back(f);
  }
  fixedObjectsCount = static_cast<int>(fixedObjects.size());
  InstallWorldTrace(*this);
}

void WorldTileManager::OnStart() {
  RegisterTiles();
  AlignFixedWorldObjects();
}

void WorldTileManager::RegisterTiles() {
  bool surplus = false;
  for (engine::Transform* child : transform().children()) {
    engine::Entity& e = child->entity();
    if (e.CompareTag("WorldBorder")) continue;
    WorldTile* tile = e.GetComponent<WorldTile>();
    if (!tile) continue;  // a plain child (a weather effect, say) is no tile
    // Tiles beyond the last slot stay unregistered, so none of the loops over tilesCount reach
    // them. The loop runs on to the end and the warning is given once.
    if (tilesCount >= static_cast<int>(tiles.size())) {
      surplus = true;
      continue;
    }
    tiles[static_cast<size_t>(tilesCount)] = tile;
    // The heading is drawn here, after OnCreate has captured the fixed objects' rotations;
    // AlignFixedWorldObjects undoes its effect on them once registration is done.
    tile->RotateRandomlyIfAllowed();
    tile->RecallConditionalObjectEnableDisable();
    tile->Hide();
    ++tilesCount;
  }
  if (surplus)
    Debug::LogWarning("WorldTileManager: more tiles than columns x rows (" + std::to_string(tiles.size()) +
                          "); the rest are left out",
                      &entity());
}

void WorldTileManager::AlignFixedWorldObjects() {
  for (int i = 0; i < fixedObjectsCount; ++i)
    if (WorldFixedObject* f = fixedObjects[static_cast<size_t>(i)].Get()) f->RotateToOriginalDirection();
}

void WorldTileManager::CycleWorld(DataTypes::Direction direction) {
  // A value outside the four directions is dropped before anything moves, so borders and tiles
  // can't get out of step and the shift isn't counted.
  const int d = static_cast<int>(direction);
  if (d < 0 || d > 3) return;
  ShiftBorders(direction);
  if (tilesCount > 0) {
    // The extremes are taken once, before the first tile moves. Measured again inside the loop,
    // they would include tiles already carried across, and the rest would be compared with a
    // different edge.
    CalculateTileBorderCoordinates();
    for (int i = 0; i < tilesCount; ++i)
      if (WorldTile* t = tiles[static_cast<size_t>(i)].Get())
        t->Cycle(direction, minX, minZ, maxX, maxZ, rows, columns, tileSize);
  }
  // Tiles may have turned while cycling, so the fixed objects are set back only after the last of
  // them is done.
  AlignFixedWorldObjects();
  ++shifts_;
}

void WorldTileManager::ShiftBorders(DataTypes::Direction direction) {
  glm::vec3 offset(0.0f);
  switch (direction) {
    case DataTypes::Direction::Top: offset = {0, 0, tileSize}; break;
    case DataTypes::Direction::Bottom: offset = {0, 0, -tileSize}; break;
    case DataTypes::Direction::Left: offset = {-tileSize, 0, 0}; break;
    case DataTypes::Direction::Right: offset = {tileSize, 0, 0}; break;
  }
  for (auto& b : borders)
    if (engine::Entity* e = b.Get()) e->transform().Translate(offset);
}

void WorldTileManager::CalculateTileBorderCoordinates() {
  // The first live tile seeds all four extremes, so values from the previous cycle don't leak in.
  // With no live tile they keep their old values.
  bool first = true;
  for (int i = 0; i < tilesCount; ++i) {
    const WorldTile* t = tiles[static_cast<size_t>(i)].Get();
    if (!t) continue;
    const float x = t->GetX(), z = t->GetZ();
    minX = first ? x : std::min(minX, x);
    maxX = first ? x : std::max(maxX, x);
    minZ = first ? z : std::min(minZ, z);
    maxZ = first ? z : std::max(maxZ, z);
    first = false;
  }
}

glm::vec3 WorldTileManager::GetRandomAIPlaneBirthPlace() {
  if (tilesCount > 0) {
    // The index must stay below tilesCount, so this counts on Range leaving out its upper bound.
    // If the chosen slot's tile is gone, vec still holds the previous pick and that is returned.
    const WorldTile* t = tiles[static_cast<size_t>(engine().random().Range(0, tilesCount))].Get();
    if (t) vec = t->transform().position();
  }
  return TilePositionToFlightLevel(vec);
}

glm::vec3 WorldTileManager::GetClosestAIPlaceBirthPlace(const glm::vec3& position) {
  // Starting from infinity lets the first live tile win; the strict comparison below keeps the
  // lower slot on a tie. The distance includes height, and the flight level is applied only to the
  // result.
  float best = std::numeric_limits<float>::infinity();
  for (int i = 0; i < tilesCount; ++i) {
    const WorldTile* t = tiles[static_cast<size_t>(i)].Get();
    if (!t) continue;
    const glm::vec3 p = t->transform().position();
    const float d = glm::distance(position, p);
    if (d < best) {
      best = d;
      vec = p;
    }
  }
  return TilePositionToFlightLevel(vec);
}

glm::vec3 WorldTileManager::TilePositionToFlightLevel(const glm::vec3& position) const {
  // Only y is replaced. If a link on the way to the birthplace is empty, the position comes back
  // unchanged, at its own height.
  const GameManager* gm = gameManager.Get();
  const PlayerPlane* plane = gm ? gm->playerPlane.Get() : nullptr;
  const engine::Entity* birthplace = plane ? plane->modelBirthplace.Get() : nullptr;
  if (!birthplace) return position;
  return {position.x, birthplace->transform().position().y, position.z};
}

void WorldTileManager::RecallConditionalObjectsOnAllTiles() {
  for (int i = 0; i < tilesCount; ++i)
    if (WorldTile* t = tiles[static_cast<size_t>(i)].Get()) t->RecallConditionalObjectEnableDisable();
}

void WorldTileManager::RotateAllTiles() {
  for (int i = 0; i < tilesCount; ++i)
    if (WorldTile* t = tiles[static_cast<size_t>(i)].Get()) t->RotateRandomlyIfAllowed();
  AlignFixedWorldObjects();
}

void WorldTileManager::ShowAllTiles() {
  for (int i = 0; i < tilesCount; ++i)
    if (WorldTile* t = tiles[static_cast<size_t>(i)].Get()) t->Show();
}

WorldTile* WorldTileManager::TileAt(const glm::vec3& position) const {
  // Both edges count as inside, so a point on a shared edge goes to the tile in the lower slot.
  // With tileSize 150, tiles at x = 0 and x = 150 both hold x = 75. Height is ignored.
  const float half = tileSize * 0.5f;
  for (int i = 0; i < tilesCount; ++i) {
    WorldTile* t = tiles[static_cast<size_t>(i)].Get();
    if (t && std::abs(position.x - t->GetX()) <= half && std::abs(position.z - t->GetZ()) <= half) return t;
  }
  return nullptr;
}

}  // namespace game
