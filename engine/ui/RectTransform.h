// The layout rectangle of an interface element, placed relative to its parent's
// rectangle by anchors, pivot, anchored position and size delta. Every value is
// read back current at once; the entity's transform follows the pivot point, so
// children that are not interface elements (3D models) ride along.
// Scene fields: "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta".
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Registry;

// x, y of the lower-left corner and the size, in the owner's local units.
struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
 public:
  static void Register(Registry& r);

  const glm::vec2& anchorMin() const { return anchorMin_; }
  const glm::vec2& anchorMax() const { return anchorMax_; }
  const glm::vec2& pivot() const { return pivot_; }
  glm::vec2 anchoredPosition() const;
  const glm::vec2& sizeDelta() const { return sizeDelta_; }
  // Lower-left and upper-right corners relative to the anchors.
  glm::vec2 offsetMin() const;
  glm::vec2 offsetMax() const;

  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 v);
  void SetAnchoredPosition(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);
  void SetOffsetMin(glm::vec2 v);
  void SetOffsetMax(glm::vec2 v);
  // Size along an axis as the layout sees it (changes sizeDelta, keeps the anchors).
  void SetSizeWithCurrentAnchors(int axis, float size);

  // Own rectangle in local units, origin at the pivot.
  UIRect rect() const;
  // The parent's rectangle in the parent's local units; the whole canvas for a top element.
  UIRect parentRect() const;
  // Corners in world units: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(glm::vec3 out[4]) const;
  // Bounds of the corners mapped by a canvas's world-to-screen matrix: x, y, width, height in pixels.
  glm::vec4 ScreenRect(const glm::mat4& worldToScreen) const;

  // Writes the pivot point into the transform, here and below. Setters call it;
  // the interface pass calls it each frame so a resized parent moves its children.
  void Refresh();

  void OnCreate() override;

 private:
  void SyncFromTransform() const;
  glm::vec2 AnchorReference(const UIRect& parent) const;
  void WriteTransform();

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  mutable glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};
  // What this rectangle last wrote into the transform; a different local position
  // means someone moved the transform directly and the anchored position follows.
  mutable glm::vec2 writtenPosition_{0.0f};
  mutable bool written_ = false;
};

}  // namespace engine
