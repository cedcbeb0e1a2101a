// The heads-up display: the level marks, the boss's hit-point bar and the
// life marks, refreshed on request but at most once per updateFrequency real
// seconds (requests in between make one refresh), sliding in and out with
// the interface.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Registry;
}  // namespace engine

namespace game {

class GameManager;
class LevelIndicator;
class LevelProgressIndicator;
class LifeIndicator;

class HUD : public engine::Component {
 public:
  static constexpr const char* slideInState = "HUDSlideIn";
  static constexpr const char* slideOutState = "HUDSlideOut";
  static constexpr const char* showImmediateState = "HUDShowImmediate";
  static constexpr const char* hideImmediateState = "HUDHideImmediate";

  engine::Handle<GameManager> gameManager;
  float updateFrequency = 0;  // real seconds at least between two refreshes; >= 0
  engine::Handle<LevelIndicator> levelIndicator;
  engine::Handle<LevelProgressIndicator> levelProgressIndicator;
  engine::Handle<LifeIndicator> lifeIndicator;
  float lastUpdate = 0;     // real time of the last refresh
  bool setToUpdate = false;  // a refresh is asked for and not yet done
  engine::Handle<engine::Animator> animator;  // own, found at creation

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnUpdate() override;

  void UpdateHUD();
  void SlideIn();
  void SlideOut();
  void ShowImmediate();
  void HideImmediate();

 private:
  void UpdateHUDElements();
  void PlayState(const char* state);
};

}  // namespace game
