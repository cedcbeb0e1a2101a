// The panel that slides in from the side with the menu's further buttons
// (statistics, settings, close). Opening an open one or closing a closed one
// restarts nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Registry;
}  // namespace engine

namespace game {

class SideMenuPanel : public engine::Component {
 public:
  static constexpr const char* showState = "GUIMenuSideMenuShow";
  static constexpr const char* hideState = "GUIMenuSideMenuHide";
  static constexpr const char* hideInstantState = "GUIMenuSideMenuHideInstant";

  engine::Handle<engine::Animator> animator;
  bool opened = false;

  static void Register(engine::Registry& r);

  void OnStart() override;

  void SlideIn();
  void SlideOut();

 private:
  void Play(const char* state);
};

}  // namespace game
