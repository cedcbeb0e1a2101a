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

namespace bench {
std::unique_ptr<engine::Engine> MakeGameEngine(const std::string& sceneText);

// One of the game's scene files loaded as the executable loads it (every
// engine layer, headless unless `gl` asks for offscreen GL), on an in-memory
// preference store that it hands back to nothing when it ends.
struct SceneRun {
  explicit SceneRun(const std::string& scene, bool gl = false);
  ~SceneRun();
  std::unique_ptr<engine::PreferenceStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  engine::Renderer* renderer = nullptr;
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
