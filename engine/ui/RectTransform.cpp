/*
 * Translates between anchored layout values and the transform's local position, in both
 * directions. Refresh writes the pivot point into the transform and goes on to the children, while
 * SyncFromTransform turns a position set directly on the transform back into an anchored position.
 * Setters that change anchors, pivot or size sync first, because the sync has to use the values in
 * force when the transform was moved. Rectangles are computed on request from the parents' fields
 * and are not cached.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Register(Registry& r) {
  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

void RectTransform::OnCreate() { Refresh(); }

// An own canvas wins, then the parent's rectangle, then the nearest canvas found upward. Parents
// with a RectTransform make this recurse. Without a canvas the result is empty, and only sizeDelta
// gives a size.
UIRect RectTransform::parentRect() const {
  if (Canvas* own = entity().GetComponent<Canvas>()) {
    glm::vec2 s = own->size();
    return {0, 0, s.x, s.y};
  }
  Entity* p = entity().parent();
  if (p)
    if (auto* pr = p->GetComponent<RectTransform>()) return pr->rect();
  if (Canvas* c = entity().GetComponentInParent<Canvas>()) {
    glm::vec2 s = c->size();
    return {0, 0, s.x, s.y};
  }
  return {0, 0, 0, 0};
}

// The point between the anchors at the pivot's fraction: in a parent reaching from -100 to 100,
// anchors 0 and 1 with pivot 0.25 give -50.
glm::vec2 RectTransform::AnchorReference(const UIRect& parent) const {
  glm::vec2 lo = parent.min() + anchorMin_ * parent.size();
  glm::vec2 hi = parent.min() + anchorMax_ * parent.size();
  return lo + (hi - lo) * pivot_;
}

void RectTransform::SyncFromTransform() const {
  if (!written_) return;
  glm::vec2 now(transform().localPosition());
  if (now == writtenPosition_) return;
  anchoredPosition_ = now - AnchorReference(parentRect());
  writtenPosition_ = now;
}

glm::vec2 RectTransform::anchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

UIRect RectTransform::rect() const {
  UIRect p = parentRect();
  glm::vec2 size = (anchorMax_ - anchorMin_) * p.size() + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1) - pivot_); }

void RectTransform::SetAnchorMin(glm::vec2 v) {
  SyncFromTransform();
  anchorMin_ = v;
  Refresh();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
  SyncFromTransform();
  anchorMax_ = v;
  Refresh();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  SyncFromTransform();
  anchorMin_ = min;
  anchorMax_ = max;
  Refresh();
}
void RectTransform::SetPivot(glm::vec2 v) {
  SyncFromTransform();
  pivot_ = v;
  Refresh();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
  anchoredPosition_ = v;
  Refresh();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
  SyncFromTransform();
  sizeDelta_ = v;
  Refresh();
}

// Moving one corner keeps the other where it is.
void RectTransform::SetOffsetMin(glm::vec2 v) {
  SyncFromTransform();
  glm::vec2 change = v - offsetMin();
  // With size 100, pivot 0.5 and position 0 the corners are -50 and 50. Setting the minimum to -70
  // is a change of -20: the size becomes 120, the position -10, and the maximum is still 50.
  sizeDelta_ -= change;
  anchoredPosition_ += change * (glm::vec2(1) - pivot_);
  Refresh();
}
void RectTransform::SetOffsetMax(glm::vec2 v) {
  SyncFromTransform();
  glm::vec2 change = v - offsetMax();
  sizeDelta_ += change;
  anchoredPosition_ += change * pivot_;
  Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  SyncFromTransform();
  UIRect p = parentRect();
  float parentSize = axis == 0 ? p.width : p.height;
  // Solves the size formula of rect() for sizeDelta: 250 wanted between anchors 0 and 1 of a 300
  // wide parent gives -50.
  sizeDelta_[axis] = size - (anchorMax_[axis] - anchorMin_[axis]) * parentSize;
  Refresh();
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
  UIRect r = rect();
  const Transform& t = transform();
  out[0] = t.TransformPoint({r.x, r.y, 0});
  out[1] = t.TransformPoint({r.x, r.y + r.height, 0});
  out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
  out[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

glm::vec4 RectTransform::ScreenRect(const glm::mat4& worldToScreen) const {
  glm::vec3 corners[4];
  GetWorldCorners(corners);
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const auto& c : corners) {
    // There is no division by w, so the matrix must be affine, without perspective.
    glm::vec2 p(worldToScreen * glm::vec4(c, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::WriteTransform() {
  // Picks up a direct move made since the last write, which the lines below would otherwise undo.
  // On the first write there is nothing to compare with, so the layout fields win over the
  // transform.
  SyncFromTransform();
  glm::vec2 pos = AnchorReference(parentRect()) + anchoredPosition_;
  glm::vec3 local = transform().localPosition();
  if (!written_ || glm::vec2(local) != pos) transform().SetLocalPosition({pos.x, pos.y, local.z});
  writtenPosition_ = pos;
  written_ = true;
}

void RectTransform::Refresh() {
  WriteTransform();
  // A child without a RectTransform ends the walk on its branch, even if elements lie below it.
  for (Transform* c : transform().children())
    if (auto* child = c->entity().GetComponent<RectTransform>()) child->Refresh();
}

}  // namespace engine
