// The countdown pie shown while the player's next plane is on its way: with
// its numbers after a death, the pie alone after a watched video.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Registry;
}  // namespace engine

namespace game {

class RespawnCountdown : public engine::Component {
 public:
  static constexpr const char* showState = "RespawnCountdownShow";
  static constexpr const char* showPieOnlyState = "RespawnCountdownShowPieOnly";

  engine::Handle<engine::Animator> animator;  // own, found at creation

  static void Register(engine::Registry& r);

  void OnCreate() override;

  void BeginCountdownAnimation();
  void BeginCountdownAnimationForContinue();
};

}  // namespace game
