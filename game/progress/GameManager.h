// The hub of the game scene: it holds the references to the scene's managers
// and to the player's components, begins each life (a new game, a respawn),
// ends a life when the player's plane breaks, and turns the events other
// components report into changes of the game state, statistics and sounds.
// Other components reach it through their own gameManager reference.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class AIPlane;
class AIPlaneManager;
class AtmoChange;
class Cannon;
class DirectionIndicatorSystem;
class GUIGame;
class GameFader;
class HUD;
class SceneManagerGame;
class GameIndependents;
class GameObjectPool;
class LevelDefinitions;
class MissileLauncher;
class Player;
class PlayerInput;
class PlayerPlane;
class ScreenFader;
class SoundManager;
class WorldTileManager;

class GameManager : public engine::Component {
 public:
  engine::Handle<GameIndependents> gameIndependents;  // the one-shot effects
  engine::Handle<Cannon> cannon;  // shared by the ground guns
  engine::Handle<MissileLauncher> missileLauncher;
  engine::Handle<AtmoChange> atmoChange;  // the sky's changes at duels and levels
  engine::Handle<GameObjectPool> gameObjectPool;
  engine::Handle<LevelDefinitions> levelDefinitions;
  engine::Handle<AIPlaneManager> aiPlaneManager;
  engine::Handle<SceneManagerGame> sceneManagerGame;  // the way to the interface and both faders
  engine::Handle<WorldTileManager> worldTileManager;  // where AI planes are born
  engine::Handle<SoundManager> soundManager;
  engine::Handle<Player> player;
  engine::Handle<PlayerPlane> playerPlane;
  engine::Handle<PlayerInput> playerInput;  // also the way to the player's current plane
  engine::Handle<DirectionIndicatorSystem> dirIndicatorSys;
  engine::Handle<HUD> hud;
  static constexpr float delayedGameBeginTimeout = 2.0f;  // scaled seconds from a death to the next life
  glm::vec3 lastPlayerAlivePosition{0.0f};  // where the previous plane broke, for a respawn
  float lastPlayerAliveTurn = 0;            // its heading then, degrees
  int alertOpt = 0;                         // danger-alert requests so far

  // A new game (true) or a respawn in place of the last plane (false).
  void GameBegin(bool completelyNewCampaign);
  // The next life, 2 s from now (a continue).
  void DelayedGameBegin();
  // Once per death, in the frame the player's plane broke.
  void PlayerDead(bool planeShotDown);
  bool HasLastLive() const;  // fewer than 2 lives
  // One more life, up to as many as the HUD has life marks for.
  void IncrementLives();
  void IncrementKills();
  // The player's plane took a parachute or a gem.
  void ParachutePickUp();
  void CollectablePickUp();
  // An AI plane lost a hit point.
  void AIPlaneHit();
  // An AI plane's model was shot down: the AI plane manager decides about
  // phases and re-creation first, then the kill counts.
  void AIPlaneShotDown(AIPlane& aiPlaneDown);
  // An AI plane crashed without being shot down: it comes back after its
  // timeout and counts for nothing.
  void AIPlaneCrashed(AIPlane& aiPlaneDown);
  // A missile is close to the player, every frame it stays so; the alert
  // sounds on every tenth request.
  void DangerAlertTrigger();
  // The boss's hit points left as a share of its first ones (1 down to 0),
  // or -1 outside a boss duel with the boss in play.
  float GetCurrentLevelProgress() const;

  // Between a death with lives left (or a granted continue) and the next
  // life; after the last life until a continue.
  bool IsRespawning() const { return respawning_; }
  bool IsGameOver() const { return gameOver_; }

  // Plane parts report coming off and settling, for the trace.
  void CountPartIndependent() { ++partsIndependent_; }
  void CountPartSettled() { ++partsSettled_; }
  int PartsFalling() const { return partsIndependent_ - partsSettled_; }
  int PartsSettled() const { return partsSettled_; }

  void OnCreate() override;

  static void Register(engine::Registry& registry);

  // The game scene's screen fader, through the scene manager, or null (the pickups flash it).
  ScreenFader* SceneScreenFader() const;

 private:
  engine::Routine DelayedGameBeginCoroutine();
  void WriteGameTrace(void* json) const;
  // The interface, through the game scene manager; null without one.
  GUIGame* Gui() const;
  GameFader* DimFader() const;
  void Flash(const glm::vec4& color) const;
  void WritePartsTrace(void* json) const;
  void WriteMissilesTrace(void* json) const;
  void WritePickupsTrace(void* json) const;
  // Ground guns and missile sites enabled and active, and their shots that left this frame.
  void WriteGroundTrace(void* json) const;

  int partsIndependent_ = 0;  // this scene
  int partsSettled_ = 0;
  bool respawning_ = false;
  bool gameOver_ = false;
};

}  // namespace game
