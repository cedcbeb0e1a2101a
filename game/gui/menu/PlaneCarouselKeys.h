// The carousel by keys and game pad: Left and Right (and the pad's horizontal
// stick or d-pad, pushed past half way) move one plane along, as a short drag
// of the carousel's own scroll view that ends once the neighbour is the nearest
// cell; the carousel then snaps to it as after a finger's drag. Only on the
// main screen, with no dialog open and no finger on the carousel.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class UIScrollView;
}  // namespace engine

namespace game {

class GUIMenu;
class SelectPlanePanel;

class PlaneCarouselKeys : public engine::Component {
 public:
  static constexpr float axisPressedBeyond = 0.5f;

  engine::Handle<GUIMenu> guiMenu;
  engine::Handle<SelectPlanePanel> selectPlanePanel;
  engine::Handle<engine::UIScrollView> scrollView;  // the carousel's
  float dragSpeed = 2400;  // canvas units per real second; > 0

  int direction = 0;      // of the move under way: -1 left, 1 right, 0 none
  int targetIndex = -1;   // the cell the move ends at
  float lastHorizontal = 0;
  float lastDPadHorizontal = 0;

  static void Register(engine::Registry& r);

  void OnUpdate() override;
  void OnDisable() override;

  // Starts a move by one plane (-1 left, 1 right); false when none can start.
  bool Move(int towards);

 private:
  bool MayMove() const;
  void Finish();
};

}  // namespace game
