/*
 * Handles are resolved on the spot and an empty one makes the call do nothing, so callers need no
 * null checks before showing an element or playing a sound.
 */
#include "game/gui/menu/MenuWidgets.h"

#include "engine/anim/Animator.h"
#include "engine/core/Entity.h"
#include "game/app/SceneManagerMenu.h"

namespace game {

void SetShown(const engine::Handle<engine::Entity>& element, bool shown) {
  if (engine::Entity* e = element.Get()) e->SetActive(shown);
}

void PlayMenuSound(const engine::Handle<SceneManagerMenu>& sceneManagerMenu, SoundManager::soundId id) {
  if (const SceneManagerMenu* m = sceneManagerMenu.Get())
    if (SoundManager* s = m->soundManager.Get()) s->Play(id, 1.0f);
}

std::string MissingAnimatorState(const engine::Animator* controller, const char* field,
                                 std::initializer_list<const char*> states) {
  if (!controller) return "";
  // The first missing state ends the search, so a controller that lacks two is reported one state
  // at a time.
  for (const char* s : states)
    if (!controller->HasState(s)) return std::string(field) + "'s Animator needs the state \"" + s + "\"";
  return "";
}

}  // namespace game
