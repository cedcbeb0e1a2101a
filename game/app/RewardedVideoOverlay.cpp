/*
 * Polls the engine's rewarded-video subsystem in every late update and copies what it finds onto a
 * panel: visible or not, and the seconds left. The close button does not touch the panel. It only
 * tells the subsystem to close, and the panel goes once a late update sees that no video is
 * showing.
 */
#include "game/app/RewardedVideoOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/DesktopRewardedVideo.h"
#include "engine/ui/UIModalPanel.h"
#include "engine/ui/UIText.h"

namespace game {

void RewardedVideoOverlay::Register(engine::Registry& r) {
  r.Register<RewardedVideoOverlay>("RewardedVideoOverlay")
      .Field("panel", &RewardedVideoOverlay::panel)
      .Field("secondsText", &RewardedVideoOverlay::secondsText)
      .Operation("Close", &RewardedVideoOverlay::Close)
      .Validate([](RewardedVideoOverlay& o) -> std::string {
        if (!o.panel) return "panel must name the overlay's panel";
        if (!o.panel->GetComponent<engine::UIModalPanel>())
          return "panel needs a UIModalPanel: nothing below the video may take the pointer";
        if (!o.secondsText) return "secondsText must name the UIText that shows the seconds left";
        return "";
      });
}

void RewardedVideoOverlay::OnCreate() { video_ = engine().GetSubsystem<engine::DesktopRewardedVideo>(); }

void RewardedVideoOverlay::OnLateUpdate() {
  const bool showing = video_ && video_->showing();
  engine::Entity* p = panel.Get();
  if (p && p->activeSelf() != showing) p->SetActive(showing);
  if (!showing) {
    // Forgetting the last number makes the next video write its text even if it starts at the same
    // second.
    shownSeconds_ = -1;
    return;
  }
  // The text changes once a second, not every frame.
  const int seconds = static_cast<int>(std::ceil(video_->secondsLeft()));
  // Rounding up makes 4.2 seconds left read 5, and 0 comes up only when no time is left.
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (engine::UIText* t = secondsText.Get()) t->SetText(std::to_string(seconds));
}

void RewardedVideoOverlay::Close() {
  if (video_) video_->Close();
}

}  // namespace game
