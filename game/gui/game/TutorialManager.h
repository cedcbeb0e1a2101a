// The first-game tutorial: unless it has been shown (the store's
// "pref_tutorialshown" is 1), it opens one second into the game scene while
// the game slows to a standstill, and its end lets the game run on at normal
// speed and marks it as shown.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class SceneManagerGame;

class TutorialManager : public engine::Component {
 public:
  static constexpr const char* prefKey = "pref_tutorialshown";
  static constexpr double showDelay = 1.0;  // scaled seconds from the scene's start

  engine::Handle<SceneManagerGame> sceneManagerGame;
  engine::Handle<engine::Entity> tutorialGUIPanel;  // inactive until the tutorial opens

  static void Register(engine::Registry& r);

  void PrepareToShowTutorial();
  bool WasAlreadyShown() const;
  void ShowTutorial();
  void TutorialFinished();
  void MarkAsShown();
  void MarkToShowNextTime();

 private:
  engine::Routine ShowTutorialCoroutine();
};

}  // namespace game
