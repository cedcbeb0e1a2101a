/*
 * Handles one tile of the repeating grid: its visibility, and its jump to the far side when the
 * world cycles. Show and Hide switch only the model, at once or through a routine with a random
 * delay, and the newest request cancels a pending one. Cycle moves the tile only if it lies in the
 * row or column being left behind, then gives it a new heading, new collectables and newly drawn
 * conditions, using the lists gathered in OnCreate.
 */
#include "game/world/WorldTile.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/behaviours/EnableBy.h"
#include "game/pool/CollectablePlaceholder.h"
#include "game/world/WorldTileLocator.h"

namespace game {

namespace {

// A tile's model is what gets hidden, so its locator must live outside it.
std::string CheckTile(WorldTile& t) {
  const engine::Entity* model = t.tileModel.Get();
  if (!model || model == &t.entity() || !model->transform().IsChildOf(&t.transform()))
    return "tileModel must name an entity below the tile";
  // One suitable locator is enough, but it must be a direct child of the tile; one nested deeper
  // does not count.
  for (const WorldTileLocator* l : t.entity().GetComponentsInChildren<WorldTileLocator>(true))
    if (!l->transform().IsChildOf(&model->transform()) && l->entity().parent() == &t.entity()) return "";
  return "the tile needs a WorldTileLocator on a child outside its tileModel";
}

}  // namespace

void WorldTile::Register(engine::Registry& r) {
  r.Register<WorldTile>("WorldTile")
      .Field("fixedRotation", &WorldTile::fixedRotation)
      .Field("specifiedRotationAngles", &WorldTile::specifiedRotationAngles)
      .Field("tileModel", &WorldTile::tileModel)
      .Operation("Show", &WorldTile::Show)
      .Operation("Hide", &WorldTile::Hide)
      .Validate(CheckTile);
}

void WorldTile::OnCreate() {
  // The children are switched on after this hook, so the designer's active
  // flags below the tile decide which count.
  enableBy.clear();
  for (EnableBy* e : entity().GetComponentsInChildren<EnableBy>(true))
    if (e->entity().ActiveSelfUpTo(&entity())) enableBy.emplace_back(e);
  // The loops further down run to these stored counts, so a list and its count must be changed
  // together.
  enableByCount = static_cast<int>(enableBy.size());
  collectablePlaceholder.clear();
  for (CollectablePlaceholder* c : entity().GetComponentsInChildren<CollectablePlaceholder>(true))
    if (c->entity().ActiveSelfUpTo(&entity())) collectablePlaceholder.emplace_back(c);
  collectablePlaceholderCount = static_cast<int>(collectablePlaceholder.size());
}

void WorldTile::Show() {
  // A delayed Hide still waiting would otherwise switch the model off again after this call.
  StopRoutine(lastStartedRoutine);
  if (engine::Entity* m = tileModel.Get()) m->SetActive(true);
  tileModelVisible = true;
}

void WorldTile::Hide() {
  StopRoutine(lastStartedRoutine);
  if (engine::Entity* m = tileModel.Get()) m->SetActive(false);
  tileModelVisible = false;
}

void WorldTile::ShowRandomlyDelayed() {
  StopRoutine(lastStartedRoutine);
  // The handle is kept so that the next request of either kind can cancel this one; the last
  // request wins.
  lastStartedRoutine = StartRoutine(ShowHideCoroutine(true));
}

void WorldTile::HideRandomlyDelayed() {
  StopRoutine(lastStartedRoutine);
  lastStartedRoutine = StartRoutine(ShowHideCoroutine(false));
}

// showHideMaxDelay is in milliseconds, hence the division: a draw of 50 waits 0.05 s.
engine::Routine WorldTile::ShowHideCoroutine(bool show) {
  // Up to a tenth of a second, so a whole row coming into view switches on over several frames.
  const float delay = engine().random().Range(0.0f, showHideMaxDelay) / 1000.0f;
  co_await engine::WaitForSeconds(delay);
  // Show and Hide stop the pending routine, which is this one: forget it first.
  lastStartedRoutine = {};
  if (show)
    Show();
  else
    Hide();
}

float WorldTile::GetX() const { return transform().position().x; }
float WorldTile::GetZ() const { return transform().position().z; }

void WorldTile::Cycle(DataTypes::Direction direction, float minX, float minZ, float maxX, float maxZ, int rows,
                      int columns, float tileSize) {
  // Cleared on every call, so the flag tells whether this tile moved in the latest cycle only.
  thisTileCycled = false;
  const float depth = static_cast<float>(rows) * tileSize;
  const float width = static_cast<float>(columns) * tileSize;
  glm::vec3 move(0.0f);
  // The test is exact equality, so the limits must be the very values the tiles report. They must
  // also be taken before any tile of the pass moves, or the next row could match as well. With 3
  // rows of size 100 at z -100, 0 and 100, Top takes the tile at -100 to 200, just beyond the last
  // row.
  switch (direction) {
    case DataTypes::Direction::Top:
      if (GetZ() == minZ) move = {0, 0, depth};
      break;
    case DataTypes::Direction::Bottom:
      if (GetZ() == maxZ) move = {0, 0, -depth};
      break;
    case DataTypes::Direction::Left:
      if (GetX() == maxX) move = {-width, 0, 0};
      break;
    case DataTypes::Direction::Right:
      if (GetX() == minX) move = {width, 0, 0};
      break;
  }
  // Tiles outside the edge row or column keep their heading, collectables and conditions.
  if (move == glm::vec3(0.0f)) return;
  transform().Translate(move);
  thisTileCycled = true;
  RotateRandomlyIfAllowed();
  PopulateCollectablePlaceholders();
  RecallConditionalObjectEnableDisable();
}

void WorldTile::RotateRandomlyIfAllowed() {
  if (fixedRotation) return;
  float yaw;
  // The upper bound of the integer range is exclusive, as the indexing requires. Without listed
  // angles the draw of 0 to 3 gives a yaw of 0, 90, 180 or 270 degrees, which keeps a square tile
  // on the grid.
  if (!specifiedRotationAngles.empty())
    yaw = specifiedRotationAngles[static_cast<size_t>(
        engine().random().Range(0, static_cast<int>(specifiedRotationAngles.size())))];
  else
    yaw = 90.0f * static_cast<float>(engine().random().Range(0, 4));
  transform().SetRotation(engine::Transform::QuatFromEuler({0, yaw, 0}));
}

// Placeholders that no longer exist are skipped; the rest are asked to fill themselves again at
// the tile's new place.
void WorldTile::PopulateCollectablePlaceholders() {
  for (int i = 0; i < collectablePlaceholderCount; ++i)
    if (CollectablePlaceholder* c = collectablePlaceholder[static_cast<size_t>(i)].Get()) c->PopulateWithItem();
}

// Repeats the choice of each EnableBy, so a tile that comes round again can look different.
void WorldTile::RecallConditionalObjectEnableDisable() {
  for (int i = 0; i < enableByCount; ++i)
    if (EnableBy* e = enableBy[static_cast<size_t>(i)].Get()) e->EnableDisableBy();
}

}  // namespace game
