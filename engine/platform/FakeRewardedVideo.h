// Rewarded video for tests: the test says whether it is supported and ready
// (a video is never ready before Initialize, as with the real service) and
// what the next show reports; the result still arrives in the next frame, as
// from the real service. Every call is recorded.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/RewardedVideo.h"

namespace engine {

class FakeRewardedVideo : public RewardedVideo {
 public:
  bool isSupported() const override { return supported; }
  bool isInitialized() const override { return !initializedWith.empty(); }
  void Initialize(const std::string& gameId) override { initializedWith.push_back(gameId); }
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId, ResultCallback onResult) override;
  RewardedVideoStatus status() const override;
  void OnPollInput(Engine& engine) override;

  bool supported = true;
  bool ready = true;
  ShowResult nextResult = ShowResult::Finished;
  std::vector<std::string> initializedWith;
  mutable std::vector<std::string> readyQueries;
  std::vector<std::string> shown;
  int resultsDelivered = 0;

 private:
  std::vector<std::pair<ResultCallback, ShowResult>> pending_;
};

}  // namespace engine
