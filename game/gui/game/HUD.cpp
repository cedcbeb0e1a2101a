/*
 * Collects refresh requests in a flag and passes the current level, boss progress and lives on to
 * three indicators. UpdateHUD merely sets the flag; OnUpdate does the work once enough real time
 * has passed, so several requests cost one refresh. The slide and show operations are separate
 * from this and just play states on the HUD's own animator.
 */
#include "game/gui/game/HUD.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/gui/game/InterfaceChecks.h"
#include "game/gui/game/LevelIndicator.h"
#include "game/gui/game/LevelProgressIndicator.h"
#include "game/gui/game/LifeIndicator.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"

namespace game {

void HUD::Register(engine::Registry& r) {
  r.Register<HUD>("HUD")
      .Field("gameManager", &HUD::gameManager)
      .Field("updateFrequency", &HUD::updateFrequency)
      .Field("levelIndicator", &HUD::levelIndicator)
      .Field("levelProgressIndicator", &HUD::levelProgressIndicator)
      .Field("lifeIndicator", &HUD::lifeIndicator)
      .Operation("UpdateHUD", &HUD::UpdateHUD)
      .Operation("SlideIn", &HUD::SlideIn)
      .Operation("SlideOut", &HUD::SlideOut)
      .Operation("ShowImmediate", &HUD::ShowImmediate)
      .Operation("HideImmediate", &HUD::HideImmediate)
      .Validate([](HUD& h) -> std::string {
        // A NaN or infinite period would keep the comparison in OnUpdate false for ever, and no
        // refresh would run.
        if (!(std::isfinite(h.updateFrequency) && h.updateFrequency >= 0))
          return "updateFrequency must be a number of seconds >= 0, is " + std::to_string(h.updateFrequency);
        const engine::Animator* a = h.entity().GetComponent<engine::Animator>();
        if (!a) return "needs an Animator on its entity (the HUD's slides)";
        return interface_checks::MissingState(
            *a, {slideInState, slideOutState, showImmediateState, hideImmediateState}, "its Animator");
      });
}

void HUD::OnCreate() { animator = entity().GetComponent<engine::Animator>(); }

void HUD::OnUpdate() {
  // With a period of 0.5 and the last refresh at 10.0, a request made at 10.2 stays pending until
  // the clock is past 10.5.
  if (setToUpdate && updateFrequency < static_cast<float>(engine().time().realTime) - lastUpdate) {
    UpdateHUDElements();
    setToUpdate = false;
  }
}

void HUD::UpdateHUD() { setToUpdate = true; }

void HUD::UpdateHUDElements() {
  // The -1 means no required level, so marks not yet completed get the default look.
  if (LevelIndicator* level = levelIndicator.Get()) level->UpdateLevel(Game::level, -1);
  if (LevelProgressIndicator* boss = levelProgressIndicator.Get())
    if (const GameManager* gm = gameManager.Get()) boss->UpdateLevelProgress(gm->GetCurrentLevelProgress());
  if (LifeIndicator* lives = lifeIndicator.Get()) lives->UpdateLives(Game::lives);
  lastUpdate = static_cast<float>(engine().time().realTime);
}

void HUD::SlideIn() { PlayState(slideInState); }
void HUD::SlideOut() { PlayState(slideOutState); }
void HUD::ShowImmediate() { PlayState(showImmediateState); }
void HUD::HideImmediate() { PlayState(hideImmediateState); }

void HUD::PlayState(const char* state) {
  if (engine::Animator* a = animator.Get()) a->Play(state);
}

}  // namespace game
