#include "engine/ui/UIScrollView.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void UIScrollView::Register(Registry& r) {
  r.Register<UIScrollView>("UIScrollView")
      .Field("content", &UIScrollView::content)
      .Field("horizontal", &UIScrollView::horizontal)
      .Field("vertical", &UIScrollView::vertical)
      .Field("clipContent", &UIScrollView::clipContent)
      .Field("dragThreshold", &UIScrollView::dragThreshold)
      .Field("onPointerDown", &UIScrollView::onPointerDown)
      .Field("onPointerUp", &UIScrollView::onPointerUp)
      .Field("onBeginDrag", &UIScrollView::onBeginDrag)
      .Field("onEndDrag", &UIScrollView::onEndDrag)
      .Validate([](UIScrollView& s) { return s.dragThreshold >= 0 ? "" : "dragThreshold must be >= 0"; });
}

namespace {
void InvokeAll(const std::vector<OperationRef>& ops) {
  if (ops.empty()) return;
  std::vector<OperationRef> copy = ops;
  for (const OperationRef& op : copy) op.Invoke();
}
}  // namespace

void UIScrollView::PointerDown() { InvokeAll(onPointerDown); }
void UIScrollView::PointerUp() { InvokeAll(onPointerUp); }

void UIScrollView::BeginDrag() {
  dragging_ = true;
  InvokeAll(onBeginDrag);
}

void UIScrollView::Drag(glm::vec2 delta) {
  RectTransform* c = content.Get();
  if (!c || !dragging_) return;
  glm::vec2 p = c->anchoredPosition();
  if (horizontal) p.x += delta.x;
  if (vertical) p.y += delta.y;
  c->SetAnchoredPosition(p);
}

void UIScrollView::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  InvokeAll(onEndDrag);
}

}  // namespace engine
