#include "game/RegisterGame.h"

#include "engine/core/Registry.h"

namespace game {

namespace {
// The game's state is static by design (it outlives scene loads); so is its store.
engine::PreferenceStore* store = nullptr;
}  // namespace

void RegisterComponents(engine::Registry&) {}

void SetPreferenceStore(engine::PreferenceStore* s) { store = s; }
engine::PreferenceStore* GetPreferenceStore() { return store; }

std::string StartScene() { return "demo"; }

}  // namespace game
