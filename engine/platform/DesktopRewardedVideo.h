// The desktop's stand-in for rewarded video, also what headless runs use. It
// behaves as the phone's service does from the game's side: once initialised
// with a game identifier, a video is ready only after a fill delay (real
// seconds), and again after each show; with "no fill" none ever is. Showing one
// opens a full-screen overlay that counts down on real time (also while the
// game is frozen) and then reports finished; closing it early reports skipped;
// settings make every show fail or be skipped. Each show gets exactly one
// result, in a later frame. The overlay is drawn by the game: it reads
// showing() and secondsLeft() and calls Close() from its close button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/RewardedVideo.h"

namespace engine {

struct RewardedVideoSettings {
  bool supported = true;
  float fillDelaySeconds = 2;   // real seconds until a video is ready, after Initialize and after each show
  bool noFill = false;          // no video ever becomes ready
  float countdownSeconds = 5;   // real seconds the overlay stays
  bool failShows = false;       // every show reports failed
  bool skipShows = false;       // every show is closed at once: skipped
  std::vector<std::string> placements = {"rewardedVideo"};
};

// WINGOVER_AD_RESULT's value: "finished" (as without it), "skipped", "failed"
// or "nofill". Throws std::invalid_argument, naming the variable, for any other.
void ApplyAdResultSetting(const std::string& value, RewardedVideoSettings& settings);

class DesktopRewardedVideo : public RewardedVideo {
 public:
  explicit DesktopRewardedVideo(RewardedVideoSettings settings = {});

  bool isSupported() const override { return settings_.supported; }
  bool isInitialized() const override { return initialized_; }
  void Initialize(const std::string& gameId) override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId, ResultCallback onResult) override;
  RewardedVideoStatus status() const override;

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
  // A hair of slack: real time is a sum of frame deltas.
  bool Filled() const { return !settings_.noFill && now_ >= readyAt_ - 1e-9; }
  void Deliver(ShowResult r);
  void Refill() { readyAt_ = now_ + settings_.fillDelaySeconds; }

  RewardedVideoSettings settings_;
  bool initialized_ = false;
  std::string gameId_;
  bool showing_ = false;
  float secondsLeft_ = 0;
  ResultCallback current_;      // the show in progress
  std::vector<Pending> pending_;
  uint64_t frame_ = 0;          // the engine's frame count as last seen
  double now_ = 0;              // the engine's real time as last seen
  double lastRealTime_ = -1;
  double readyAt_ = 0;          // real time from which the next video is ready
};

}  // namespace engine
