// One square of the world's grid. Its model (ground, water, structures,
// decorations) is switched on and off as the camera's view reaches and leaves
// it; when the grid carries it across to the far edge it may turn to a new
// random heading and its conditional objects are drawn again.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/DataTypes.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class CollectablePlaceholder;
class EnableBy;

class WorldTile : public engine::Component {
 public:
  bool fixedRotation = false;                  // never turned
  std::vector<float> specifiedRotationAngles;  // yaw degrees allowed; empty: any multiple of 90
  std::vector<engine::Handle<CollectablePlaceholder>> collectablePlaceholder;  // on the tile and its active descendants
  int collectablePlaceholderCount = 0;
  std::vector<engine::Handle<EnableBy>> enableBy;  // on the tile and its active descendants, at creation
  int enableByCount = 0;
  bool tileModelVisible = false;               // tileModel is active
  static constexpr float showHideMaxDelay = 100.0f;  // milliseconds, the top of the random delay
  engine::Handle<engine::Entity> tileModel;    // required, below the tile and apart from its locator
  bool thisTileCycled = false;                 // the last cycle moved this tile
  engine::RoutineHandle lastStartedRoutine;    // the pending delayed show or hide

  void Show();
  void Hide();
  void ShowRandomlyDelayed();
  void HideRandomlyDelayed();
  float GetX() const;
  float GetZ() const;
  void Cycle(DataTypes::Direction direction, float minX, float minZ, float maxX, float maxZ, int rows, int columns,
             float tileSize);
  void RotateRandomlyIfAllowed();
  void PopulateCollectablePlaceholders();
  void RecallConditionalObjectEnableDisable();

  void OnCreate() override;

  static void Register(engine::Registry& registry);

 private:
  engine::Routine ShowHideCoroutine(bool show);
};

}  // namespace game
