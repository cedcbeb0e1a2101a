// A plain chase camera over the player's plane: behind and above it, eased
// towards its place each frame; it also keeps the player locator on the plane.
// Stands in until the camera rig arrives.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Registry;
}

namespace game {

class PlayerInput;

class SimpleFollowCamera : public engine::Component {
 public:
  float distance = 30;    // world units behind the plane
  float height = 40;      // world units above it
  float lookAhead = 15;   // world units ahead of the plane that the camera looks at
  float followRate = 4;   // per second; larger follows more tightly

  void OnLateUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  engine::Handle<PlayerInput> player_;  // found once, looked for again if it goes
  bool placed_ = false;
};

}  // namespace game
