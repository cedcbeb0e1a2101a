/*
 * Lays out active children that have a RectTransform in two passes over the same list: the first
 * sums their widths, the second places them. The group may resize itself in between, so its
 * rectangle is read again before placing.
 */
#include "engine/ui/UIHorizontalLayoutGroup.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UIHorizontalLayoutGroup::Register(Registry& r) {
  r.Register<UIHorizontalLayoutGroup>("UIHorizontalLayoutGroup")
      .Field("spacing", &UIHorizontalLayoutGroup::spacing)
      .Field("padding", &UIHorizontalLayoutGroup::padding)
      .Field("childAlignment", &UIHorizontalLayoutGroup::childAlignment)
      .Field("fitWidth", &UIHorizontalLayoutGroup::fitWidth);
}

void UIHorizontalLayoutGroup::Apply() {
  auto* own = entity().GetComponent<RectTransform>();
  if (!own) return;
  float total = 0;
  int count = 0;
  for (Transform* t : transform().children()) {
    auto* rt = t->entity().GetComponent<RectTransform>();
    if (!rt || !t->entity().activeSelf()) continue;
    // Spacing goes before each counted child but the first: three children of 50 with a spacing of
    // 10 make 170.
    total += rt->rect().width + (count ? spacing : 0);
    ++count;
  }
  float rowWidth = padding.x + total + padding.y;
  if (fitWidth && own->rect().width != rowWidth) own->SetSizeWithCurrentAnchors(0, rowWidth);

  UIRect r = own->rect();
  const float ay = AlignmentY(childAlignment);
  // The alignment's factor shares out the spare width: a group 300 wide with a row of 200 and a
  // factor of 0.5 starts 50 beyond the left padding.
  float x = padding.x + (r.width - rowWidth) * AlignmentX(childAlignment);
  for (Transform* t : transform().children()) {
    auto* rt = t->entity().GetComponent<RectTransform>();
    if (!rt || !t->entity().activeSelf()) continue;
    UIRect cr = rt->rect();
    glm::vec2 anchor(0, ay);
    // Upper: top edge below the top padding; lower: bottom edge above the bottom padding.
    float y = ay == 1 ? -padding.z - (1 - rt->pivot().y) * cr.height
              : ay == 0 ? padding.w + rt->pivot().y * cr.height
                        : (padding.w - padding.z) * 0.5f + (rt->pivot().y - 0.5f) * cr.height;
    // The position is that of the pivot, not the left edge: at x 20, a child 100 wide with its
    // pivot at 0.5 goes to 70.
    glm::vec2 pos(x + rt->pivot().x * cr.width, y);
    if (rt->anchorMin() != anchor || rt->anchorMax() != anchor) rt->SetAnchors(anchor, anchor);
    if (rt->sizeDelta() != cr.size()) rt->SetSizeDelta(cr.size());
    if (rt->anchoredPosition() != pos) rt->SetAnchoredPosition(pos);
    x += cr.width + spacing;
  }
}

}  // namespace engine
