// The game's side of start-up: its component types and where it starts.
#pragma once

#include <string>

namespace engine {
class Registry;
class PreferenceStore;
}  // namespace engine

namespace game {

void RegisterComponents(engine::Registry& registry);
// The store the game's static state reads and writes; null before start-up.
void SetPreferenceStore(engine::PreferenceStore* store);
engine::PreferenceStore* GetPreferenceStore();
std::string StartScene();

}  // namespace game
