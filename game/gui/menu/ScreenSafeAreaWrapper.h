// Shrinks an interface rectangle to the screen's safe area, once, before its
// first frame: it stretches over its parent and is inset on each side by the
// share of the screen that lies outside the safe area there.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class RectTransform;
}  // namespace engine

namespace game {

class ScreenSafeAreaManager;

class ScreenSafeAreaWrapper : public engine::Component {
 public:
  engine::Handle<ScreenSafeAreaManager> screenSafeAreaManager;
  engine::Handle<engine::RectTransform> rectTransform;  // on this entity, found on creation

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnStart() override;

  void ResizeToSafeArea();
  // The area in screen pixels from the left and bottom edges.
  void ResizeToArea(float xMin, float yMin, float xMax, float yMax);
};

}  // namespace game
