/*
 * Takes one reusable arrow through its assignment to an opponent. Activate stores the target and
 * starts a routine that waits until OnUpdate has computed a first non-zero offset; only then does
 * the arrow animate in. OnUpdate goes on to turn the arrow, scale the rangefinder and hide or show
 * both by distance. Deactivate stops the routine and clears the offset, so that the next
 * assignment waits afresh. Sounds and the close range are looked up through the parent system.
 */
#include "game/gui/game/DirectionIndicator.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ai/AIPlane.h"
#include "game/app/SceneManagerGame.h"
#include "game/flight/PlayerLocator.h"
#include "game/flight/PlayerPlane.h"
#include "game/gui/game/DirectionIndicatorSystem.h"
#include "game/gui/game/InterfaceChecks.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

void DirectionIndicator::Register(engine::Registry& r) {
  r.Register<DirectionIndicator>("DirectionIndicator")
      .Field("arrowAnimator", &DirectionIndicator::arrowAnimator)
      .Field("rangefinderRenderer", &DirectionIndicator::rangefinderRenderer)
      .Operation("Show", &DirectionIndicator::Show)
      .Operation("Hide", &DirectionIndicator::Hide)
      .Validate([](DirectionIndicator& d) -> std::string {
        // An unset animator passes here, because the check of DirectionIndicatorSystem is the one
        // that demands it.
        const engine::Animator* a = d.arrowAnimator.Get();
        return a ? interface_checks::MissingState(
                       *a, {activateState, deactivateState, deactivateInstantState, showState, hideState},
                       "arrowAnimator")
                 : "";
      });
}

void DirectionIndicator::OnCreate() {
  const engine::Entity* parent = entity().parent();
  parentDirIndiSystem = parent ? parent->GetComponentInParent<DirectionIndicatorSystem>() : nullptr;
}

// On an unassigned indicator this makes no sound: it only puts the arrow in its inactive state and
// turns the rangefinder off.
void DirectionIndicator::OnStart() { Deactivate(true, true); }

void DirectionIndicator::OnUpdate() {
  if (!active) return;
  const DirectionIndicatorSystem* system = parentDirIndiSystem.Get();
  const PlayerLocator* player = system ? system->playerLocator.Get() : nullptr;
  const engine::Entity* opponent = targetAIPlaneLocator.Get();
  if (!player || !opponent) return;
  const glm::vec3 playerPosition = player->GetPosition();
  const glm::vec3 opponentPosition = opponent->transform().position();
  relativePosition = playerPosition - opponentPosition;
  // On top of the opponent there is no direction: the arrow keeps its last one.
  if (relativePosition != glm::vec3(0))
    transform().SetRotation(engine::Transform::LookRotation(relativePosition, glm::vec3(0, 1, 0)));
  const float distance = glm::length(relativePosition);
  // With a close distance of 50, an opponent at 200 gives (200 - 50) / 100 = 1.5, cut to
  // maxRangeFinderScale if that is smaller; at 50 or nearer the scale is 0.
  f = std::clamp((distance - CloseDistance()) / 100, 0.0f, system->maxRangeFinderScale);
  if (engine::SpriteRenderer* r = rangefinderRenderer.Get()) r->transform().SetLocalScale(glm::vec3(f));
  // Testing visible as well starts each animation once, on crossing the limit, and not every
  // frame. While the player is dead an arrow can still be hidden here but not shown.
  if (distance < system->hideIfOpponentCloserThan && visible)
    Hide();
  else if (distance >= system->hideIfOpponentCloserThan && !visible && Game::playerAlive)
    Show();
}

void DirectionIndicator::Activate(AIPlane& target) {
  targetAIPlane = &target;
  targetAIPlaneLocator = target.locator;
  if (Game::playerAlive) {
    visible = true;
    if (target.aiPlaneInstance == AIPlane::AIPlaneInstance::bossAIPlane)
      PlaySound(static_cast<int>(SoundManager::soundId::indicatorBoss));
    else if (target.aiPlaneInstance == AIPlane::AIPlaneInstance::enemyAIPlane)
      PlaySound(static_cast<int>(SoundManager::soundId::indicator));
  } else {
    // Show returns at once when visible is true, so it must be false here for a later Show to
    // bring the arrow in.
    visible = false;
  }
  // OnUpdate does nothing until active is set, and the routine started next waits for the offset
  // that OnUpdate computes.
  active = true;
  StartRoutine(ShowAfterTimeoutCoroutine());
}

engine::Routine DirectionIndicator::ShowAfterTimeoutCoroutine() {
  // Until the first follow step the arrow would point nowhere.
  while (relativePosition == glm::vec3(0)) co_await engine::WaitForSeconds(showAfterTimeoutStep);
  // Asked again because the player may have died during the wait.
  if (Game::playerAlive) {
    PlayState(activateState);
    SetRangefinderShown(true);
  }
}

void DirectionIndicator::Deactivate(bool instant, bool playerActionIndependent) {
  // A routine still waiting would otherwise survive into the next assignment and wake together
  // with the new one.
  StopAllRoutines();
  if (active && playerActionIndependent && visible) PlaySound(static_cast<int>(SoundManager::soundId::indicatorDown));
  relativePosition = glm::vec3(0);
  // An arrow already hidden has nothing to animate away, so it takes the instant state even if the
  // caller asked for the slow one.
  PlayState(!visible || instant ? deactivateInstantState : deactivateState);
  active = false;
  SetRangefinderShown(false);
}

void DirectionIndicator::Hide() {
  if (!visible) return;
  visible = false;
  SetRangefinderShown(false);
  PlayState(hideState);
}

void DirectionIndicator::Show() {
  if (visible) return;
  visible = true;
  SetRangefinderShown(true);
  PlayState(showState);
}

void DirectionIndicator::PlayState(const char* state) {
  if (engine::Animator* a = arrowAnimator.Get()) a->Play(state);
}

void DirectionIndicator::SetRangefinderShown(bool shown) {
  if (engine::SpriteRenderer* r = rangefinderRenderer.Get()) r->SetEnabled(shown);
}

// The id is an int because the header only forward-declares SoundManager and so cannot name its
// nested enum.
void DirectionIndicator::PlaySound(int id) {
  const DirectionIndicatorSystem* system = parentDirIndiSystem.Get();
  const SceneManagerGame* scene = system ? system->sceneManagerGame.Get() : nullptr;
  if (SoundManager* sound = scene ? scene->soundManager.Get() : nullptr)
    sound->Play(static_cast<SoundManager::soundId>(id), 1);
}

float DirectionIndicator::CloseDistance() const {
  const DirectionIndicatorSystem* system = parentDirIndiSystem.Get();
  const SceneManagerGame* scene = system ? system->sceneManagerGame.Get() : nullptr;
  const GameManager* gm = scene ? scene->gameManager.Get() : nullptr;
  const PlayerPlane* pp = gm ? gm->playerPlane.Get() : nullptr;
  // If a link on the way to the player's plane is missing, the rangefinder grows from distance 0.
  return pp ? pp->aiPlaneCloseMaxDistance : 0;
}

}  // namespace game
