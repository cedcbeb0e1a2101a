// Owns the list of every AI plane slot of the game scene and runs the level
// phases: an enemy phase of as many enemies as the level sends at once, then
// the boss duel; shooting the boss down raises the level. Free planes come and
// go on their own. Chooses where a new AI plane is born: on the world at the
// flight level, neither too near the player nor too far, ahead of the camera
// and not where one of the last three was. The player's gun and the sound
// manager go through the list. Writes the `ai` trace section.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class AIPlane;
class GameManager;
class LevelDefinitions;

class AIPlaneManager : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  engine::Handle<LevelDefinitions> levelDefinitions;
  float spawnAheadCameraAngle = 75;  // degrees off the camera's view a birth place may lie; (0, 180]
  static constexpr int attemptsToFindSpawnAheadAIPlaneBirthplace = 25;
  std::vector<engine::Handle<AIPlane>> aiPlanes;  // every slot; the first enemy slots are the ones used
  int enemyAIPlanesToDefeatInCurrentEnemyAIFightLevelPhase = 0;
  int enemyAIPlanesDefeatedInCurrentEnemyAIFightLevelPhase = 0;
  std::array<glm::vec3, 3> lastPickedAIPlanePos{};  // the last birth places handed out, newest first
  int i = 0;
  float f = 0;
  glm::vec3 vec{0.0f};
  float angle = 0;
  glm::vec3 dirTo{0.0f};

  // A new campaign (level 1): the level's first planes and every free plane.
  void NewGameAIPlaneSetup();
  void LevelBeginSoSpawnInitialAIPlaneSetup();
  // Before the game manager counts the kill.
  void AIPlaneShotDown(AIPlane& aiPlaneDown);
  AIPlane* GetBossAIPlaneInstance() const;
  // The boss slot, during the boss duel only.
  AIPlane* GetCurrentBossAIPlane() const;
  glm::vec3 PickPositionForAIPlaneInstantiation();
  // The phase a level opens with: its enemies, or its boss when it sends none.
  void SetLevelInitialPhase(int levelIndex);

  void OnCreate() override;

  static void Register(engine::Registry& registry);

 private:
  void SetFirstLevelInitialPhase();
  void WriteTrace(void* json) const;
};

}  // namespace game
