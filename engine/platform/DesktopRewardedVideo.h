// The desktop's stand-in for rewarded video. Once initialised with a game
// identifier its placements are ready; showing one opens a full-screen overlay
// that counts down on real time (also while the game is frozen) and then reports
// finished; closing it early reports skipped; a setting makes every show fail.
// The overlay draws nothing itself: a UI reads showing() and secondsLeft().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/RewardedVideo.h"

namespace engine {

struct RewardedVideoSettings {
  bool supported = true;
  float countdownSeconds = 5;  // real seconds the overlay stays
  bool failShows = false;      // every show reports failed
  std::vector<std::string> placements = {"rewardedVideo"};
};

class DesktopRewardedVideo : public RewardedVideo {
 public:
  explicit DesktopRewardedVideo(RewardedVideoSettings settings = {});

  bool isSupported() const override { return settings_.supported; }
  bool isInitialized() const override { return initialized_; }
  void Initialize(const std::string& gameId) override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId, ResultCallback onResult) override;

  bool showing() const { return showing_; }
  float secondsLeft() const { return showing_ ? secondsLeft_ : 0.0f; }
  const std::string& gameId() const { return gameId_; }
  // The player closes the overlay: skipped, unless the countdown is over.
  void Close();

  void OnPollInput(Engine& engine) override;

 private:
  struct Pending {
    ResultCallback callback;
    ShowResult result = ShowResult::Failed;
    uint64_t afterFrame = 0;  // delivered in a frame later than this one
  };
  void Deliver(ShowResult r);

  RewardedVideoSettings settings_;
  bool initialized_ = false;
  std::string gameId_;
  bool showing_ = false;
  float secondsLeft_ = 0;
  ResultCallback current_;      // the show in progress
  std::vector<Pending> pending_;
  uint64_t frame_ = 0;          // the engine's frame count as last seen
  double lastRealTime_ = -1;
};

}  // namespace engine
