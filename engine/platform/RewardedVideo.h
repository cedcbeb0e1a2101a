// The rewarded-video service as the game sees it: supported or not, initialise
// with a game identifier, whether a placement is ready, and show one. Showing
// delivers exactly one result, on the game thread, in a later frame.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Subsystem.h"

namespace engine {

enum class ShowResult { Finished, Skipped, Failed };

// Where the service stands, as the trace names it: "unsupported",
// "uninitialized", "loading", "ready", "showing".
enum class RewardedVideoStatus { Unsupported, Uninitialized, Loading, Ready, Showing };
const char* RewardedVideoStatusName(RewardedVideoStatus status);

class RewardedVideo : public Subsystem {
 public:
  using ResultCallback = std::function<void(ShowResult)>;

  virtual bool isSupported() const = 0;
  virtual bool isInitialized() const = 0;
  virtual void Initialize(const std::string& gameId) = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  virtual void Show(const std::string& placementId, ResultCallback onResult) = 0;
  // For the trace and the overlay; asks nothing of the service (IsReady may count).
  virtual RewardedVideoStatus status() const = 0;
};

}  // namespace engine
