// A viewport whose content the player drags sideways (or up and down). It reports
// pointer down and up and the start and end of a drag to bound operations; the
// game may move the content itself at any time (snapping to a cell). Presses
// reach it through any graphic on it or below it: give the viewport an image
// (alpha 0 will do) so that the gaps between cells can be dragged too.
// With inertia, released content keeps the velocity the drag gave it, which
// decays on real time (so it coasts while the game is paused); a press stops
// it, and so does an end: where an edge of the content meets the same edge of
// the viewport (pad the content for a carousel whose end cells can centre).
#pragma once

#include <vector>

#include <glm/glm.hpp>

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
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the velocity left after a real second; 0..1

  bool dragging() const { return dragging_; }
  // Canvas units per real second: measured while dragged, coasting after.
  glm::vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = glm::vec2(0); }

  // The pointer's part, in the order the UI calls them; delta is in canvas units.
  void PointerDown();
  void PointerUp();
  void BeginDrag();
  void Drag(glm::vec2 delta);
  void EndDrag();

  void OnEnable() override;
  void OnLateUpdate() override;

 private:
  // How far the content may move along each axis before an end stops it, in
  // its anchored units: x and y of the lowest and highest allowed move.
  bool MoveRange(glm::vec2& lowest, glm::vec2& highest) const;

  bool dragging_ = false;
  glm::vec2 velocity_{0.0f};
  glm::vec2 lastPosition_{0.0f};  // the content's anchored position after the last frame
  bool hasLastPosition_ = false;
};

}  // namespace engine
