// A viewport whose content the player drags sideways (or up and down). It reports
// pointer down and up and the start and end of a drag to bound operations; the
// game may move the content itself at any time (snapping to a cell). Presses
// reach it through any graphic on it or below it: give the viewport an image
// (alpha 0 will do) so that the gaps between cells can be dragged too.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

class RectTransform;

class UIScrollView : public Component {
 public:
  static void Register(Registry& r);

  Handle<RectTransform> content;
  bool horizontal = true;
  bool vertical = false;
  bool clipContent = true;   // children are drawn only inside the viewport
  float dragThreshold = 10;  // pixels the pointer moves before a press becomes a drag
  std::vector<OperationRef> onPointerDown;
  std::vector<OperationRef> onPointerUp;
  std::vector<OperationRef> onBeginDrag;
  std::vector<OperationRef> onEndDrag;

  bool dragging() const { return dragging_; }

  // The pointer's part, in the order the UI calls them; delta is in canvas units.
  void PointerDown();
  void PointerUp();
  void BeginDrag();
  void Drag(glm::vec2 delta);
  void EndDrag();

 private:
  bool dragging_ = false;
};

}  // namespace engine
