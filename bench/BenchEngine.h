// The engine the game's benchmarks run on: headless, with physics, the null
// renderer, silent audio and every game component, and the scene given as text.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Engine;
class PreferenceStore;
class Renderer;
}  // namespace engine
namespace game {
class AIPlaneManager;
class GameManager;
}  // namespace game

namespace bench {
std::unique_ptr<engine::Engine> MakeGameEngine(const std::string& sceneText);

// An in-memory store of a returning player: the tutorial, which pauses a
// first game, was seen on an earlier day.
std::unique_ptr<engine::PreferenceStore> ReturningPlayersStore();

// One of the game's scene files loaded as the executable loads it (every
// engine layer, headless unless `gl` asks for offscreen GL), on an in-memory
// preference store that it hands back to nothing when it ends: a returning
// player's, who has seen the tutorial.
struct SceneRun {
  explicit SceneRun(const std::string& scene, bool gl = false);
  ~SceneRun();
  std::unique_ptr<engine::PreferenceStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  engine::Renderer* renderer = nullptr;
};

// The game scene begun at `level` as a headless run of the executable begins
// it (--level), the demo pilot flying (seed 1), on a returning player's
// store; new games begin at level 1 again when it ends.
struct DemoPilotAtLevel {
  explicit DemoPilotAtLevel(int level);
  ~DemoPilotAtLevel();
  game::AIPlaneManager& manager() const;
  int Present() const;  // AI planes in play
  // Nothing can break and the AI planes stay where they are; the player's
  // plane too when `still` (it turns on the spot as the pilot steers).
  void Hold(bool still) const;

  std::unique_ptr<engine::PreferenceStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  game::GameManager* gm = nullptr;
};

// A game scene of the player's side and one enemy slot ("#enemy", the AI
// slot template): the game's pool and sound manager, the kestrel as the
// player's plane at the flight level 25, its gun's cone `autoFireMaxAngle`
// degrees either side, and a level table of `enemy` alone in every level,
// without a boss, so that the one enemy comes back after each loss. There is
// no world: a new enemy is born at the origin (see HoldEnemy). `slotFields`
// adds fields to the slot's AIPlane (a leading comma); `more` adds entities
// (a leading comma each).
std::string PlayerAndEnemyScene(float autoFireMaxAngle, const std::string& enemy, const std::string& slotFields = "",
                                const std::string& more = "");

// Runs frames until the scene's first AI slot holds a model, at most `frames`.
bool WaitForEnemy(engine::Engine& e, int frames = 600);
}  // namespace bench
