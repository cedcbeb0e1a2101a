/*
 * Shared base for drawing components: creation guarantees a RectTransform, ScreenRect turns it
 * into pixels, and Emit stands between a subclass's Paint and the frame's draw list, dropping
 * quads that can't show.
 */
#include "engine/ui/UIGraphic.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UIGraphic::Register(Registry& r) {
  r.Register<UIGraphic>("UIGraphic")
      .Field("color", &UIGraphic::color)
      .Field("raycastTarget", &UIGraphic::raycastTarget);
}

void UIGraphic::OnCreate() {
  if (!entity().GetComponent<RectTransform>()) entity().AddComponent<RectTransform>();
}

glm::vec4 UIGraphic::ScreenRect(const glm::mat4& worldToScreen) const {
  auto* rt = entity().GetComponent<RectTransform>();
  return rt ? rt->ScreenRect(worldToScreen) : glm::vec4(0);
}

void UIGraphic::Emit(const UiPaint& paint, const UiQuad& q) {
  if (q.rect.z <= 0 || q.rect.w <= 0 || q.color.a <= 0) return;
  const glm::vec4& c = paint.clip;
  // Edges that merely touch count as outside: with a clip from x 0 to 100, a quad starting at 100
  // is dropped. An overlapping quad goes on whole, carrying the clip rectangle with it.
  if (q.rect.x >= c.x + c.z || q.rect.y >= c.y + c.w || q.rect.x + q.rect.z <= c.x || q.rect.y + q.rect.w <= c.y)
    return;
  UiQuad out = q;
  out.clip = c;
  out.color *= paint.tint;
  paint.list->Add(out);
}

}  // namespace engine
