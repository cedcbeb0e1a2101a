/*
 * Shows the tutorial page chosen by activePage and steps through the pages. Enabling the panel,
 * Init and Next all lead to ShowActivePage, which sets the pages, the buttons, the slide and the
 * animation from that one index. Finish hands over to the TutorialManager, which closes the
 * tutorial. The slide is a coroutine on real time, and a new one replaces the one before.
 */
#include "game/gui/game/TutorialPanel.h"

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/app/SceneManagerGame.h"
#include "game/gui/game/TutorialManager.h"
#include "game/sound/SoundManager.h"

namespace game {

void TutorialPanel::Register(engine::Registry& r) {
  r.RegisterRecord<TutorialPanelButtonReferences>("TutorialPanelButtonReferences")
      .Field("next", &TutorialPanelButtonReferences::next)
      .Field("finish", &TutorialPanelButtonReferences::finish);
  r.Register<TutorialPanel>("TutorialPanel")
      .Field("sceneManagerGame", &TutorialPanel::sceneManagerGame)
      .Field("animator", &TutorialPanel::animator)
      .Field("buttons", &TutorialPanel::buttons)
      .Field("pages", &TutorialPanel::pages)
      .Operation("Init", &TutorialPanel::Init)
      .Operation("ShowActivePage", &TutorialPanel::ShowActivePage)
      .Operation("Next", &TutorialPanel::Next)
      .Operation("Finish", &TutorialPanel::Finish)
      .Validate([](TutorialPanel& p) -> std::string {
        if (p.pages.empty()) return "pages needs at least 1 page";
        for (size_t k = 0; k < p.pages.size(); ++k)
          if (!p.pages[k]) return "pages/" + std::to_string(k) + " must name an entity";
        if (!p.buttons.next) return "buttons/next must name the next button's entity";
        if (!p.buttons.finish) return "buttons/finish must name the finish button's entity";
        if (const engine::Animator* a = p.animator.Get()) {
          // Pages and states are paired by index, so just the pairs that exist are checked: 2
          // pages need the first 2 states, while 6 pages need the 4 there are. Without an animator
          // this check is skipped.
          const size_t played = std::min(p.pages.size(), std::size(pageStates));
          for (size_t k = 0; k < played; ++k)
            if (!a->HasState(pageStates[k])) return std::string("animator needs the state \"") + pageStates[k] + "\"";
        }
        return "";
      });
}

void TutorialPanel::OnEnable() { ShowActivePage(); }

void TutorialPanel::Init() { ShowActivePage(); }

void TutorialPanel::ShowActivePage() {
  const int count = static_cast<int>(pages.size());
  // The page is made active before its slide begins, and the others are switched off in the same
  // pass, so two pages are not left showing together.
  for (int k = 0; k < count; ++k)
    if (engine::Entity* page = pages[static_cast<size_t>(k)].Get()) page->SetActive(k == activePage);
  if (activePage >= 0 && activePage < count)
    if (engine::Entity* page = pages[static_cast<size_t>(activePage)].Get()) SlideInActivePage(*page);
  // Exactly one of the two buttons is meant to show: with 3 pages, index 0 or 1 gives next and
  // index 2 gives finish.
  const bool last = activePage == count - 1;
  if (engine::Entity* next = buttons.next.Get()) next->SetActive(!last);
  if (engine::Entity* finish = buttons.finish.Get()) finish->SetActive(last);
  // A page past the last named state still appears and slides in, but starts no animation of its
  // own.
  if (activePage >= 0 && activePage < static_cast<int>(std::size(pageStates)))
    if (engine::Animator* a = animator.Get()) a->Play(pageStates[activePage]);
}

void TutorialPanel::SlideInActivePage(engine::Entity& t) {
  // The stopped slide may leave its page short of its place; that does no harm, as a page is put
  // back at slideFrom whenever it is shown.
  StopAllRoutines();
  StartRoutine(SlideInCoroutine(&t));
}

// Takes a handle, not a reference, because the page may go away while the coroutine waits; it is
// looked up again after each wait.
engine::Routine TutorialPanel::SlideInCoroutine(engine::Handle<engine::Entity> t) {
  if (engine::Entity* page = t.Get()) page->transform().SetLocalPosition({0, slideFrom, 0});
  float f = 0;
  while (f <= 1) {
    // Each step starts from the current position, so the drop speeds past a linear one: at 60
    // frames a second f grows by about 0.083, and the height goes 500, 458, 382, reaching its
    // place in about 0.2 seconds.
    if (engine::Entity* page = t.Get())
      page->transform().SetLocalPosition(glm::mix(page->transform().localPosition(), glm::vec3(0), f));
    co_await engine::NextFrame();
    f += engine().time().unscaledDeltaTime * slideSpeed;
  }
  // f can jump from below 1 to above it, ending the loop with a small offset left; this puts the
  // page exactly in place.
  if (engine::Entity* page = t.Get()) page->transform().SetLocalPosition(glm::vec3(0));
}

void TutorialPanel::Next() {
  // The last page has no next one: a second press that reached the button
  // before it went away changes nothing.
  if (activePage + 1 >= static_cast<int>(pages.size())) return;
  PlayClick();
  activePage = activePage + 1;
  ShowActivePage();
}

// activePage is left on the last page, so enabling the panel again in the same scene shows that
// page.
void TutorialPanel::Finish() {
  PlayClick();
  const SceneManagerGame* scene = sceneManagerGame.Get();
  if (TutorialManager* tutorial = scene ? scene->tutorialManager.Get() : nullptr) tutorial->TutorialFinished();
}

void TutorialPanel::PlayClick() {
  const SceneManagerGame* scene = sceneManagerGame.Get();
  if (SoundManager* sound = scene ? scene->soundManager.Get() : nullptr) sound->Play(SoundManager::soundId::guiClick, 1);
}

}  // namespace game
