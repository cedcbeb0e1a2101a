/*
 * Moves a content rectangle by dragging and lets it coast afterwards. The pointer methods only
 * shift the content, flip the dragging state and run the bound operations; OnLateUpdate derives
 * the velocity from how far the content moved between frames, then spends that velocity once the
 * drag is over. MoveRange supplies the limits for coasting.
 */
#include "engine/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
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
      .Field("inertia", &UIScrollView::inertia)
      .Field("decelerationRate", &UIScrollView::decelerationRate)
      .Validate([](UIScrollView& s) { return s.dragThreshold >= 0 ? "" : "dragThreshold must be >= 0"; })
      .Validate([](UIScrollView& s) {
        return s.decelerationRate >= 0 && s.decelerationRate <= 1 ? "" : "decelerationRate must be from 0 to 1";
      });
}

namespace {
void InvokeAll(const std::vector<OperationRef>& ops) {
  if (ops.empty()) return;
  // An operation may change the list it was called from; running over a copy keeps the iteration
  // valid.
  std::vector<OperationRef> copy = ops;
  for (const OperationRef& op : copy) op.Invoke();
}
}  // namespace

void UIScrollView::PointerDown() {
  velocity_ = glm::vec2(0);  // a press catches coasting content
  InvokeAll(onPointerDown);
}
void UIScrollView::PointerUp() { InvokeAll(onPointerUp); }

void UIScrollView::BeginDrag() {
  dragging_ = true;
  InvokeAll(onBeginDrag);
}

// Deltas count only between BeginDrag and EndDrag, and only on enabled axes. No limit applies
// here, so a drag can pull the content past its ends.
void UIScrollView::Drag(glm::vec2 delta) {
  RectTransform* c = content.Get();
  if (!c || !dragging_) return;
  glm::vec2 p = c->anchoredPosition();
  if (horizontal) p.x += delta.x;
  if (vertical) p.y += delta.y;
  c->SetAnchoredPosition(p);
}

void UIScrollView::EndDrag() {
  // Makes an unmatched call harmless: onEndDrag runs once for a drag that began. The flag is
  // cleared first, so the operations already see dragging() as false.
  if (!dragging_) return;
  dragging_ = false;
  InvokeAll(onEndDrag);
}

}  // namespace engine

namespace engine {

void UIScrollView::OnEnable() {
  velocity_ = glm::vec2(0);
  // Without a last position, a move made while the component was disabled isn't measured as speed.
  hasLastPosition_ = false;
}

bool UIScrollView::MoveRange(glm::vec2& lowest, glm::vec2& highest) const {
  const RectTransform* c = content.Get();
  const auto* view = entity().GetComponent<RectTransform>();
  if (!c || !view) return false;
  // Both rectangles in the content's parent's units, the ones its anchored position moves in.
  const Transform* parent = c->transform().parent();
  const glm::mat4 toParent = parent ? parent->worldToLocalMatrix() : glm::mat4(1.0f);
  auto bounds = [&](const RectTransform& r, glm::vec2& lo, glm::vec2& hi) {
    glm::vec3 corners[4];
    r.GetWorldCorners(corners);
    lo = glm::vec2(std::numeric_limits<float>::max());
    hi = -lo;
    for (const glm::vec3& w : corners) {
      const glm::vec2 p(toParent * glm::vec4(w, 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  };
  glm::vec2 contentMin, contentMax, viewMin, viewMax;
  bounds(*c, contentMin, contentMax);
  bounds(*view, viewMin, viewMax);
  // An end is where an edge of the content meets the same edge of the view.
  const glm::vec2 a = viewMin - contentMin, b = viewMax - contentMax;
  // With a view from 0 to 100 and content from -50 to 200, the differences are 50 and -100, so the
  // content may move between -100 and 50. Content smaller than the view swaps their order, which
  // is why min and max are taken: content from 0 to 40 may move between 0 and 60.
  lowest = glm::min(a, b);
  highest = glm::max(a, b);
  return true;
}

void UIScrollView::OnLateUpdate() {
  RectTransform* c = content.Get();
  if (!c) {
    velocity_ = glm::vec2(0);
    hasLastPosition_ = false;
    return;
  }
  const float dt = engine().time().unscaledDeltaTime;
  glm::vec2 position = c->anchoredPosition();
  // The velocity closes part of the gap to the newly measured speed: a fifth of it for a frame of
  // 0.02 s, all of it from 0.1 s up.
  if (dragging_) {
    // Smoothed like a pointer's speed: the last few frames of the drag count most.
    if (hasLastPosition_ && dt > 0) velocity_ += (glm::min(dt * 10.0f, 1.0f)) * ((position - lastPosition_) / dt - velocity_);
  } else if (!inertia) {
    velocity_ = glm::vec2(0);
  } else if (velocity_ != glm::vec2(0) && dt > 0) {
    glm::vec2 lowest, highest;
    const bool ends = MoveRange(lowest, highest);
    // A power of the frame time makes the decay independent of the frame rate: at 0.135, half a
    // second keeps about 0.37 however many frames it took. A rate of 1 never slows down.
    const float keep = std::pow(decelerationRate, dt);
    glm::vec2 moved = position;
    for (int axis = 0; axis < 2; ++axis) {
      const bool free = axis == 0 ? horizontal : vertical;
      velocity_[axis] *= keep;
      // Decay alone never reaches zero, so anything slower than one unit per second is stopped.
      if (!free || std::abs(velocity_[axis]) < 1) {
        velocity_[axis] = 0;
        continue;
      }
      float step = velocity_[axis] * dt;
      if (ends) {
        // Moving towards an end it has reached (or passed, by a drag): it stops there.
        if (step < 0 && step < lowest[axis]) {
          // A step of -8 with -3 left is cut to -3. If a drag already went past the end, lowest is
          // positive and the step becomes 0, so the content stays put instead of jumping back.
          step = std::min(0.0f, lowest[axis]);
          velocity_[axis] = 0;
        } else if (step > 0 && step > highest[axis]) {
          step = std::max(0.0f, highest[axis]);
          velocity_[axis] = 0;
        }
      }
      moved[axis] += step;
    }
    if (moved != position) c->SetAnchoredPosition(moved);
    position = moved;
  }
  // Recorded in every frame that has content, dragged or not, so a new drag has a starting point
  // to measure from.
  lastPosition_ = position;
  hasLastPosition_ = true;
}

}  // namespace engine
