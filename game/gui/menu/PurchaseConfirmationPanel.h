// The dialog that asks before a plane is bought: the plane's name as a
// question, a confirm and a cancel button. Its hide animations end by
// switching its entity off, so that its modal panel stops taking touches.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Registry;
class UIText;
}  // namespace engine

namespace game {

class SceneManagerMenu;

class PurchaseConfirmationPanel : public engine::Component {
 public:
  static constexpr const char* showState = "GUIMenuPurchaseConfirmationShow";
  static constexpr const char* hideState = "GUIMenuPurchaseConfirmationHide";
  static constexpr const char* hideInstantState = "GUIMenuPurchaseConfirmationHideInstant";

  engine::Handle<SceneManagerMenu> sceneManagerMenu;
  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::UIText> purchaseName;  // the question line

  static void Register(engine::Registry& r);

  void Show(const std::string& planeName);
  void ShowAnimationCallback();
  void PurchaseConfirmed();
  void PurchaseCancelled();
  void Hide();
  void HideInstant();

 private:
  void Play(const char* state);
};

}  // namespace game
