#include "game/gui/menu/ScreenSafeAreaWrapper.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/gui/menu/ScreenSafeAreaManager.h"

namespace game {

void ScreenSafeAreaWrapper::Register(engine::Registry& r) {
  r.Register<ScreenSafeAreaWrapper>("ScreenSafeAreaWrapper")
      .Field("screenSafeAreaManager", &ScreenSafeAreaWrapper::screenSafeAreaManager)
      .Operation("ResizeToSafeArea", &ScreenSafeAreaWrapper::ResizeToSafeArea)
      .Validate([](ScreenSafeAreaWrapper& w) -> std::string {
        return w.entity().GetComponent<engine::RectTransform>() ? "" : "needs a RectTransform on its entity";
      });
}

void ScreenSafeAreaWrapper::OnCreate() { rectTransform = entity().GetComponent<engine::RectTransform>(); }

void ScreenSafeAreaWrapper::OnStart() { ResizeToSafeArea(); }

void ScreenSafeAreaWrapper::ResizeToSafeArea() {
  const ScreenSafeAreaManager* m = screenSafeAreaManager.Get();
  if (!m) return;
  const CurrectSafeArea& a = m->currentSafeArea;
  ResizeToArea(a.xMin, a.yMin, a.xMax, a.yMax);
}

// Both insets come from the size the rectangle has once it spans its parent:
// the right and top are as far in as the screen's strips are wide, whatever
// the left and bottom insets did to the size.
void ScreenSafeAreaWrapper::ResizeToArea(float xMin, float yMin, float xMax, float yMax) {
  if (!entity().activeSelf()) return;
  engine::RectTransform* rt = rectTransform.Get();
  const engine::Screen* screen = engine().GetSubsystem<engine::Screen>();
  if (!rt || !screen || screen->width() <= 0 || screen->height() <= 0) return;
  const auto width = static_cast<float>(screen->width()), height = static_cast<float>(screen->height());
  rt->SetAnchors({0, 0}, {1, 1});
  const glm::vec2 size = rt->rect().size();
  rt->SetOffsetMin({xMin / width * size.x, yMin / height * size.y});
  rt->SetOffsetMax({(xMax / width - 1) * size.x, (yMax / height - 1) * size.y});
}

}  // namespace game
