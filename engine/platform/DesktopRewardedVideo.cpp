/*
 * Simulates rewarded video with a small state machine driven by OnPollInput, which samples the
 * engine's frame count and real time. Refill sets when the next video is ready, Show starts a
 * countdown or queues an immediate result, and the countdown or Close ends a show through Deliver.
 * Results wait in one queue until a later frame's poll, so no callback runs inside Show or Close.
 * Without polling, neither fills nor countdowns advance.
 */
#include "engine/platform/DesktopRewardedVideo.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {

const char* RewardedVideoStatusName(RewardedVideoStatus status) {
  switch (status) {
    case RewardedVideoStatus::Unsupported: return "unsupported";
    case RewardedVideoStatus::Uninitialized: return "uninitialized";
    case RewardedVideoStatus::Loading: return "loading";
    case RewardedVideoStatus::Ready: return "ready";
    case RewardedVideoStatus::Showing: return "showing";
  }
  return "unsupported";
}

void ApplyAdResultSetting(const std::string& value, RewardedVideoSettings& settings) {
  // Leaves the flags as they are; it does not clear a skip or failure already set.
  if (value == "finished") return;
  if (value == "skipped")
    settings.skipShows = true;
  else if (value == "failed")
    settings.failShows = true;
  else if (value == "nofill")
    settings.noFill = true;
  else
    throw std::invalid_argument("WINGOVER_AD_RESULT is '" + value.substr(0, 40) +
                                "': expected finished, skipped, failed or nofill");
}

DesktopRewardedVideo::DesktopRewardedVideo(RewardedVideoSettings settings) : settings_(std::move(settings)) {}

void DesktopRewardedVideo::Initialize(const std::string& gameId) {
  if (!settings_.supported || gameId.empty()) return;
  // Only the first call starts the fill delay; a repeated one just replaces the identifier.
  // Initialized at real time 1.5 with a delay of 2, the first video is ready at 3.5.
  if (!initialized_) Refill();
  initialized_ = true;
  gameId_ = gameId;
}

bool DesktopRewardedVideo::IsReady(const std::string& placementId) const {
  if (!initialized_ || showing_ || !Filled()) return false;
  return std::find(settings_.placements.begin(), settings_.placements.end(), placementId) != settings_.placements.end();
}

RewardedVideoStatus DesktopRewardedVideo::status() const {
  if (!settings_.supported) return RewardedVideoStatus::Unsupported;
  if (!initialized_) return RewardedVideoStatus::Uninitialized;
  if (showing_) return RewardedVideoStatus::Showing;
  return Filled() ? RewardedVideoStatus::Ready : RewardedVideoStatus::Loading;
}

void DesktopRewardedVideo::Show(const std::string& placementId, ResultCallback onResult) {
  const bool ready = IsReady(placementId);
  if (ready && !settings_.failShows && !settings_.skipShows) {
    showing_ = true;
    secondsLeft_ = std::max(0.0f, settings_.countdownSeconds);
    current_ = std::move(onResult);
    return;
  }
  // Nothing to show, or a setting fails the show or closes it at once.
  const ShowResult result = ready && settings_.skipShows ? ShowResult::Skipped : ShowResult::Failed;
  pending_.push_back({std::move(onResult), result, frame_});
  if (ready) Refill();  // that video is used up
}

void DesktopRewardedVideo::Close() {
  // The poll itself ends a show whose time has run out, so Finished arises here only when the
  // countdown was zero from the start and no poll has come since.
  if (showing_) Deliver(secondsLeft_ > 0 ? ShowResult::Skipped : ShowResult::Finished);
}

void DesktopRewardedVideo::Deliver(ShowResult r) {
  showing_ = false;
  secondsLeft_ = 0;
  pending_.push_back({std::move(current_), r, frame_});
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  current_ = nullptr;
  Refill();
}

void DesktopRewardedVideo::OnPollInput(Engine& engine) {
  frame_ = engine.time().frameCount;
  now_ = engine.time().realTime;
  // The negative start value marks the first poll, which must not count all the time before it as
  // elapsed.
  const double dt = lastRealTime_ < 0 ? 0.0 : now_ - lastRealTime_;
  lastRealTime_ = now_;
  // Results from earlier frames first; a callback may start another show.
  if (!pending_.empty()) {
    // Due entries are moved out before any callback runs, since a callback that calls Show may
    // append to pending_ and invalidate iterators. A result queued in frame 10 stays while frame_
    // is 10 and goes out at 11.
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
