/*
 * Runs a button's bound operations for clicks and for the pointer going down or up. Each entry
 * point first checks whether the button may react, then invokes its own list through InvokeAll.
 */
#include "engine/ui/UIButton.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void UIButton::Register(Registry& r) {
  r.Register<UIButton>("UIButton")
      .Field("interactable", &UIButton::interactable)
      .Field("onClick", &UIButton::onClick)
      .Field("onPointerDown", &UIButton::onPointerDown)
      .Field("onPointerUp", &UIButton::onPointerUp)
      .Field("normalColor", &UIButton::normalColor)
      .Field("pressedColor", &UIButton::pressedColor)
      .Field("disabledColor", &UIButton::disabledColor)
      .Operation("Click", &UIButton::Click);
}

namespace {
// A bound operation may deactivate or destroy this very button: copy the list first.
void InvokeAll(const std::vector<OperationRef>& ops) {
  if (ops.empty()) return;
  std::vector<OperationRef> copy = ops;
  for (const OperationRef& op : copy) op.Invoke();
}
}  // namespace

void UIButton::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // The hook receives this button, so it runs before the operations, which may destroy it.
  if (auto* ui = engine().GetSubsystem<UiSystem>())
    if (ui->clickHook) ui->clickHook(*this);
  InvokeAll(onClick);
}

void UIButton::PointerDown() {
  if (!interactable || !isActiveAndEnabled()) return;
  InvokeAll(onPointerDown);
}

void UIButton::PointerUp() {
  // Unlike PointerDown this does not ask for interactable, so a button disabled during a press
  // still reports the release.
  if (!isActiveAndEnabled()) return;
  InvokeAll(onPointerUp);
}

}  // namespace engine
