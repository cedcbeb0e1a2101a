// The tutorial's pages: one shown at a time, dropping in from above on real
// time (the game stands still meanwhile), each with its own animation; the
// next button pages on, the finish button on the last page ends the tutorial.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Entity;
class Registry;
}  // namespace engine

namespace game {

class SceneManagerGame;

struct TutorialPanelButtonReferences {
  engine::Handle<engine::Entity> next;
  engine::Handle<engine::Entity> finish;
};

class TutorialPanel : public engine::Component {
 public:
  static constexpr const char* pageStates[] = {"TutorialPage1", "TutorialPage2", "TutorialPage3", "TutorialPage4"};
  static constexpr float slideFrom = 500;     // units above its place a page starts
  static constexpr float slideSpeed = 5;      // slide progress per real second

  engine::Handle<SceneManagerGame> sceneManagerGame;
  engine::Handle<engine::Animator> animator;  // plays the pages' animations
  TutorialPanelButtonReferences buttons;
  std::vector<engine::Handle<engine::Entity>> pages;  // in order; at least 1
  int activePage = 0;  // kept when the panel is shown again in the same scene

  static void Register(engine::Registry& r);

  void OnEnable() override;

  void Init();
  void ShowActivePage();
  void SlideInActivePage(engine::Entity& t);
  void Next();
  void Finish();

 private:
  engine::Routine SlideInCoroutine(engine::Handle<engine::Entity> t);
  void PlayClick();
};

}  // namespace game
