// The game's side of rewarded video: the App Manager starts the service once
// per run, the game-over screen asks whether a video is ready, and a continue
// shows one. Every step writes an "ads: " line through the logging facade
// when logToConsole asks for it.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Registry;
class RewardedVideo;
enum class ShowResult;
}  // namespace engine

namespace game {

class AdsManager : public engine::Component {
 public:
  // Numeric text; held for the iOS build, which this one is not.
  std::string gameIdAppleAppStore;
  std::string gameIdGooglePlayStore;  // numeric text: what InitAds starts the service with
  std::string gameId;                 // the identifier in use, set by InitAds
  bool logToConsole = false;
  static constexpr const char* placementId = "rewardedVideo";
  static constexpr const char* logPrefix = "ads: ";

  static void Register(engine::Registry& r);

  void InitAds();
  bool IsReady();
  void ShowAd();
  void HandleShowAdResult(engine::ShowResult result);
  void AdsLog(const std::string& s);

 private:
  engine::RewardedVideo* Service() const;
};

}  // namespace game
