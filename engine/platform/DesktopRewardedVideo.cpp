#include "engine/platform/DesktopRewardedVideo.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

DesktopRewardedVideo::DesktopRewardedVideo(RewardedVideoSettings settings) : settings_(std::move(settings)) {}

void DesktopRewardedVideo::Initialize(const std::string& gameId) {
  if (!settings_.supported || gameId.empty()) return;
  initialized_ = true;
  gameId_ = gameId;
}

bool DesktopRewardedVideo::IsReady(const std::string& placementId) const {
  if (!initialized_ || showing_) return false;
  return std::find(settings_.placements.begin(), settings_.placements.end(), placementId) != settings_.placements.end();
}

void DesktopRewardedVideo::Show(const std::string& placementId, ResultCallback onResult) {
  if (!IsReady(placementId) || settings_.failShows) {
    pending_.push_back({std::move(onResult), ShowResult::Failed, frame_});
    return;
  }
  showing_ = true;
  secondsLeft_ = std::max(0.0f, settings_.countdownSeconds);
  current_ = std::move(onResult);
}

void DesktopRewardedVideo::Close() {
  if (showing_) Deliver(secondsLeft_ > 0 ? ShowResult::Skipped : ShowResult::Finished);
}

void DesktopRewardedVideo::Deliver(ShowResult r) {
  showing_ = false;
  secondsLeft_ = 0;
  pending_.push_back({std::move(current_), r, frame_});
  current_ = nullptr;
}

void DesktopRewardedVideo::OnPollInput(Engine& engine) {
  frame_ = engine.time().frameCount;
  const double now = engine.time().realTime;
  const double dt = lastRealTime_ < 0 ? 0.0 : now - lastRealTime_;
  lastRealTime_ = now;
  // Results from earlier frames first; a callback may start another show.
  if (!pending_.empty()) {
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->afterFrame < frame_) {
        due.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (Pending& p : due)
      if (p.callback) p.callback(p.result);
  }
  if (showing_) {
    secondsLeft_ -= static_cast<float>(dt);
    if (secondsLeft_ <= 0) Deliver(ShowResult::Finished);
  }
}

}  // namespace engine
