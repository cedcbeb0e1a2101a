// The game's side of start-up: its component types and where it starts.
#pragma once

#include <string>

namespace engine {
class Engine;
class Registry;
class PreferenceStore;
}  // namespace engine

namespace game {

void RegisterComponents(engine::Registry& registry);
// The store the game's static state reads and writes; null before start-up.
void SetPreferenceStore(engine::PreferenceStore* store);
engine::PreferenceStore* GetPreferenceStore();
// The scene a run starts from when none is asked for: the start-up.
std::string StartScene();
// Starts the run at `scene`, made current at once. Any other than the start-up
// scene first gets what the start-up makes for every later scene: the App
// Manager, and the stored game state read.
void BeginRun(engine::Engine& engine, const std::string& scene);
// The level every new game of this run starts at (1 to 6; the command line's --level).
void SetNewGameLevel(int level);
int NewGameLevel();

}  // namespace game
