/*
 * Plays back results chosen by a test. Show fixes the result at once and queues it, and
 * OnPollInput delivers the queue, so changing ready or nextResult afterwards does not affect shows
 * already queued.
 */
#include "engine/platform/FakeRewardedVideo.h"

namespace engine {

bool FakeRewardedVideo::IsReady(const std::string& placementId) const {
  readyQueries.push_back(placementId);
  return ready && supported && isInitialized();
}

RewardedVideoStatus FakeRewardedVideo::status() const {
  if (!supported) return RewardedVideoStatus::Unsupported;
  if (!isInitialized()) return RewardedVideoStatus::Uninitialized;
  return ready ? RewardedVideoStatus::Ready : RewardedVideoStatus::Loading;
}

void FakeRewardedVideo::Show(const std::string& placementId, ResultCallback onResult) {
  shown.push_back(placementId);
  const bool canShow = ready && supported && isInitialized();
  pending_.emplace_back(std::move(onResult), canShow ? nextResult : ShowResult::Failed);
}

void FakeRewardedVideo::OnPollInput(Engine&) {
  // The queue is emptied before the callbacks run, so a show started by one waits for the next
  // poll.
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& [callback, result] : due) {
    ++resultsDelivered;
    if (callback) callback(result);
  }
}

}  // namespace engine
