// Small shared pieces of the menu's panels: showing and hiding an element, a
// sound through the menu's scene manager, and the load check of an animation
// controller the code plays states on.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/core/Object.h"
#include "game/sound/SoundManager.h"

namespace engine {
class Animator;
class Entity;
}  // namespace engine

namespace game {

class SceneManagerMenu;

// Activates or deactivates the entity when it is set.
void SetShown(const engine::Handle<engine::Entity>& element, bool shown);
// Plays the sound at volume 1 through the scene manager's sound manager, when both are there.
void PlayMenuSound(const engine::Handle<SceneManagerMenu>& sceneManagerMenu, SoundManager::soundId id);
// "" when the controller has every state; else which one `field`'s controller lacks.
// A controller that is not set passes (its steps are skipped).
std::string MissingAnimatorState(const engine::Animator* controller, const char* field,
                                 std::initializer_list<const char*> states);

}  // namespace game
