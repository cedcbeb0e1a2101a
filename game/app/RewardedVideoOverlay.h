// What a desktop shows while its stand-in rewarded video plays: a full-screen
// panel over everything with the seconds left and a close button, which skips
// the video. The panel is modal, so nothing below it takes the pointer; keys
// do not close it. On the App Manager's own canvas, so it is there in every scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace engine {
class DesktopRewardedVideo;
class Registry;
class UIText;
}  // namespace engine

namespace game {

class RewardedVideoOverlay : public engine::Component {
 public:
  engine::Handle<engine::Entity> panel;          // shown exactly while a video plays
  engine::Handle<engine::UIText> secondsText;    // the whole seconds left

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnLateUpdate() override;

  // The close button: the video counts as skipped unless its time was up.
  void Close();

 private:
  engine::DesktopRewardedVideo* video_ = nullptr;  // the engine's subsystem: lives as long as the engine
  int shownSeconds_ = -1;  // what secondsText says; -1 nothing yet
};

}  // namespace game
