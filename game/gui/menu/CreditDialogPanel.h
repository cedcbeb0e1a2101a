// The small dialog the credit counter opens, closed with its confirm button.
// Its hide animations end by switching its entity off, so that its modal
// panel stops taking the screen's touches.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Registry;
class UIText;
}  // namespace engine

namespace game {

class SceneManagerMenu;

class CreditDialogPanel : public engine::Component {
 public:
  static constexpr const char* showState = "GUIMenuCreditDialogShow";
  static constexpr const char* hideState = "GUIMenuCreditDialogHide";
  static constexpr const char* hideInstantState = "GUIMenuCreditDialogHideInstant";

  engine::Handle<SceneManagerMenu> sceneManagerMenu;  // the way to the sound manager
  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::UIText> dialogText;  // the designer's message, left as it is

  static void Register(engine::Registry& r);

  void Show();
  void ShowAnimationCallback();
  void DialogConfirmed();
  void Hide();
  void HideInstant();

 private:
  void Play(const char* state);
};

}  // namespace game
