// A pressable element. A press that starts and ends on it (without turning into
// a drag) is a click: the UI's click hook runs, then the bound operations. The
// pointer going down and up on it calls its own bound operations. A button that
// is not interactable ignores the pointer but still hides it from what is under it.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class UIButton : public Component {
 public:
  static void Register(Registry& r);

  bool interactable = true;
  std::vector<OperationRef> onClick;        // "#id/Type.Operation", in order
  std::vector<OperationRef> onPointerDown;
  std::vector<OperationRef> onPointerUp;
  // Tints of the graphic on this entity by state (they multiply its colour when drawn).
  glm::vec4 normalColor{1};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void SetInteractable(bool value) { interactable = value; }
  bool pressed() const { return pressCount_ > 0; }
  glm::vec4 tint() const { return !interactable ? disabledColor : pressed() ? pressedColor : normalColor; }

  // What the pointer does; also callable from code (keys, tests).
  void Click();
  void PointerDown();
  void PointerUp();

 private:
  friend class UiSystem;
  int pressCount_ = 0;  // pointers held down on it
};

}  // namespace engine
