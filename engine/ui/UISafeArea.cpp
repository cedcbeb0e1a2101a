/*
 * Converts the safe area from screen pixels to the parent's units and applies it as offsets from
 * the parent's corners.
 */
#include "engine/ui/UISafeArea.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UISafeArea::Register(Registry& r) { r.Register<UISafeArea>("UISafeArea"); }

void UISafeArea::Fit(glm::vec2 screen, glm::vec4 safe) {
  auto* rt = entity().GetComponent<RectTransform>();
  if (!rt || screen.x <= 0 || screen.y <= 0) return;
  glm::vec2 parent = rt->parentRect().size();
  glm::vec2 lo = glm::vec2(safe.x, safe.y) / screen * parent;
  // Measured from the parent's upper right corner, hence the subtraction: a safe xMax of 1900 on a
  // screen 2000 wide, in a parent 1000 wide, gives 950 - 1000 = -50.
  glm::vec2 hi = glm::vec2(safe.z, safe.w) / screen * parent - parent;
  // Written only when they change, so a steady screen costs nothing.
  if (rt->anchorMin() != glm::vec2(0) || rt->anchorMax() != glm::vec2(1)) rt->SetAnchors({0, 0}, {1, 1});
  if (rt->offsetMin() != lo) rt->SetOffsetMin(lo);
  if (rt->offsetMax() != hi) rt->SetOffsetMax(hi);
}

}  // namespace engine
