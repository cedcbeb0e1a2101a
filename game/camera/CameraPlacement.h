// Puts its entity at one of four poses on creation: the designer's pose turned
// about the world's vertical axis through the origin by a random multiple of
// 90 degrees (for a pose placed at negative x and z), so menus and start-ups
// do not always show the same view.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class CameraPlacement : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  void OnCreate() override;
};

}  // namespace game
