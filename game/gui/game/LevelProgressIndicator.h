// The bar that shows the boss's hit points left during a boss duel: it slides
// in while there is a share to show, its width follows the share, and it
// slides out at any other time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Entity;
class Registry;
class RectTransform;
}  // namespace engine

namespace game {

class LevelProgressIndicator : public engine::Component {
 public:
  static constexpr const char* slideInState = "LevelProgressSlideIn";
  static constexpr const char* slideOutState = "LevelProgressSlideOut";

  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::Entity> progressBar;  // the bar itself; its width is set, its height offset 0
  float progressBarMaxWidth = 0;  // the width of this indicator's own rectangle, taken at creation
  engine::Handle<engine::RectTransform> progressBarRectTransform;  // the bar's, found at creation

  static void Register(engine::Registry& r);

  void OnCreate() override;

  // A negative share hides the bar.
  void UpdateLevelProgress(float progress);
  void Show();
  void Hide();

  bool shown() const { return shown_; }
  float shownProgress() const { return shownProgress_; }  // 0..1 while shown

 private:
  bool shown_ = false;
  float shownProgress_ = 0;
};

}  // namespace game
