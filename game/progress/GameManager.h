// The hub of the game scene: it holds the references to the scene's managers
// and to the player's components, and begins each life (a new game, a
// respawn). Other components reach it through their own gameManager reference.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class AIPlaneManager;
class Cannon;
class GameIndependents;
class GameObjectPool;
class LevelDefinitions;
class MissileLauncher;
class Player;
class PlayerInput;
class PlayerPlane;
class SoundManager;

class GameManager : public engine::Component {
 public:
  engine::Handle<GameIndependents> gameIndependents;  // the one-shot effects
  engine::Handle<Cannon> cannon;  // shared by the ground guns
  engine::Handle<MissileLauncher> missileLauncher;
  engine::Handle<GameObjectPool> gameObjectPool;
  engine::Handle<LevelDefinitions> levelDefinitions;
  engine::Handle<AIPlaneManager> aiPlaneManager;
  engine::Handle<SoundManager> soundManager;
  engine::Handle<Player> player;
  engine::Handle<PlayerPlane> playerPlane;
  engine::Handle<PlayerInput> playerInput;  // also the way to the player's current plane
  glm::vec3 lastPlayerAlivePosition{0.0f};  // where the previous plane broke, for a respawn
  float lastPlayerAliveTurn = 0;            // its heading then, degrees

  // A new game (true) or a respawn in place of the last plane (false).
  void GameBegin(bool completelyNewCampaign);

  static void Register(engine::Registry& registry);
};

}  // namespace game
