/*
 * Hands opponents out to a fixed list of indicators and passes group commands on to them. Signing
 * in activates the first entry whose active flag is clear, and signing out finds the entry again
 * by its target and deactivates it, which frees it for the next opponent. The indicators do their
 * own following, reading the player locator and the limits from this component, so the checks in
 * Register protect their arithmetic too.
 */
#include "game/gui/game/DirectionIndicatorSystem.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ai/AIPlane.h"
#include "game/app/SceneManagerGame.h"
#include "game/flight/PlayerLocator.h"
#include "game/gui/game/DirectionIndicator.h"

namespace game {

void DirectionIndicatorSystem::Register(engine::Registry& r) {
  r.Register<DirectionIndicatorSystem>("DirectionIndicatorSystem")
      .Field("sceneManagerGame", &DirectionIndicatorSystem::sceneManagerGame)
      .Field("dirIndicator", &DirectionIndicatorSystem::dirIndicator)
      .Field("playerLocator", &DirectionIndicatorSystem::playerLocator)
      .Field("hideIfOpponentCloserThan", &DirectionIndicatorSystem::hideIfOpponentCloserThan)
      .Field("maxRangeFinderScale", &DirectionIndicatorSystem::maxRangeFinderScale)
      .Operation("HideAll", &DirectionIndicatorSystem::HideAll)
      .Operation("ShowAll", &DirectionIndicatorSystem::ShowAll)
      .Validate([](DirectionIndicatorSystem& s) -> std::string {
        if (!(std::isfinite(s.hideIfOpponentCloserThan) && s.hideIfOpponentCloserThan >= 0))
          return "hideIfOpponentCloserThan must be a distance >= 0, is " + std::to_string(s.hideIfOpponentCloserThan);
        // DirectionIndicator clamps its scale between 0 and this value, and std::clamp is
        // undefined when the upper bound is below the lower one.
        if (!(std::isfinite(s.maxRangeFinderScale) && s.maxRangeFinderScale >= 0))
          return "maxRangeFinderScale must be a scale >= 0, is " + std::to_string(s.maxRangeFinderScale);
        if (s.dirIndicator.empty()) return "dirIndicator needs at least 1 DirectionIndicator";
        for (size_t k = 0; k < s.dirIndicator.size(); ++k) {
          const DirectionIndicator* d = s.dirIndicator[k].Get();
          // Positions count from 0: a fault in the third entry is reported as dirIndicator/2.
          const std::string where = "dirIndicator/" + std::to_string(k);
          if (!d) return where + " must name a DirectionIndicator";
          if (!d->arrowAnimator) return where + " needs an arrowAnimator";
          if (!d->rangefinderRenderer) return where + " needs a rangefinderRenderer";
        }
        return "";
      });
}

void DirectionIndicatorSystem::NewAIPlaneSignIn(AIPlane& targetAIPlane) {
  // Free-flying planes come and go all the time: no indicator for them.
  if (targetAIPlane.aiPlaneInstance == AIPlane::AIPlaneInstance::AIPlane) return;
  for (const auto& h : dirIndicator)
    if (DirectionIndicator* d = h.Get(); d && !d->active) {
      d->Activate(targetAIPlane);
      return;
    }
}

void DirectionIndicatorSystem::DestroyedAIPlaneSignOut(AIPlane& destroyedAIPlane, bool instant,
                                                       bool playerActionIndependent) {
  // Deactivate leaves targetAIPlane in place, so an indicator freed earlier can match again; being
  // inactive, it then plays no sound. The loop therefore does not stop at the first match.
  for (const auto& h : dirIndicator)
    if (DirectionIndicator* d = h.Get(); d && d->targetAIPlane == &destroyedAIPlane)
      d->Deactivate(instant, playerActionIndependent);
}

void DirectionIndicatorSystem::HideAll() {
  for (const auto& h : dirIndicator)
    if (DirectionIndicator* d = h.Get(); d && d->active) d->Hide();
}

// Free indicators are skipped because Show looks only at visible and would bring up an arrow
// without an opponent. One whose opponent is too close is hidden again by its next OnUpdate.
void DirectionIndicatorSystem::ShowAll() {
  for (const auto& h : dirIndicator)
    if (DirectionIndicator* d = h.Get(); d && d->active) d->Show();
}

int DirectionIndicatorSystem::ShownCount() const {
  int n = 0;
  // Both flags are needed: visible starts out true and Deactivate does not clear it, so a free
  // indicator may still have it set.
  for (const auto& h : dirIndicator)
    if (const DirectionIndicator* d = h.Get()) n += d->active && d->visible ? 1 : 0;
  return n;
}

}  // namespace game
