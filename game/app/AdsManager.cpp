/*
 * Wraps the engine's rewarded video subsystem, which is looked up afresh at each use. InitAds
 * starts it, IsReady asks about the one placement, and ShowAd starts a video whose result returns
 * through a callback to HandleShowAdResult. That method logs the result and tells the scene's
 * SceneManagerGame whether the video succeeded.
 */
#include "game/app/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/RewardedVideo.h"
#include "game/app/Debug.h"
#include "game/app/SceneManagerGame.h"

namespace game {

namespace {

// The service's game identifiers are decimal digits.
std::string CheckGameId(const char* field, const std::string& id) {
  // Starts out false for an empty text, so that is refused as well; "12a4" fails at the letter and
  // stays failed.
  bool digits = !id.empty();
  for (char c : id) digits = digits && c >= '0' && c <= '9';
  if (digits) return "";
  return std::string(field) + " must be the advertising service's game identifier: decimal digits, is " +
         engine::Excerpt(id);
}

}  // namespace

void AdsManager::Register(engine::Registry& r) {
  r.Register<AdsManager>("AdsManager")
      .Field("gameIdAppleAppStore", &AdsManager::gameIdAppleAppStore)
      .Field("gameIdGooglePlayStore", &AdsManager::gameIdGooglePlayStore)
      .Field("logToConsole", &AdsManager::logToConsole)
      .Operation("InitAds", &AdsManager::InitAds)
      .Operation("ShowAd", &AdsManager::ShowAd)
      .Validate([](AdsManager& a) -> std::string {
        std::string why = CheckGameId("gameIdAppleAppStore", a.gameIdAppleAppStore);
        // Both identifiers are required, although InitAds uses only the Google Play one; the
        // second is checked once the first has passed.
        return why.empty() ? CheckGameId("gameIdGooglePlayStore", a.gameIdGooglePlayStore) : why;
      });
}

engine::RewardedVideo* AdsManager::Service() const { return engine().GetSubsystem<engine::RewardedVideo>(); }

void AdsManager::InitAds() {
  engine::RewardedVideo* service = Service();
  if (!service || !service->isSupported()) {
    // On this path gameId is left as it was and the service is not started.
    AdsLog("unsupported");
    return;
  }
  gameId = gameIdGooglePlayStore;
  service->Initialize(gameId);
  AdsLog("supported and initialized");
}

void AdsManager::AdsLog(const std::string& s) {
  if (logToConsole) Debug::Log(logPrefix + s);
}

bool AdsManager::IsReady() {
  engine::RewardedVideo* service = Service();
  // A missing service counts as not ready, so the caller needs no check of its own.
  if (service && service->IsReady(placementId)) {
    AdsLog("ready");
    return true;
  }
  AdsLog("not ready");
  return false;
}

// Readiness is left to the caller, who can ask IsReady first.
void AdsManager::ShowAd() {
  engine::RewardedVideo* service = Service();
  // The result may come after this manager is gone: the handle says so.
  engine::Handle<AdsManager> self(this);
  auto onResult = [self](engine::ShowResult result) {
    if (AdsManager* m = self.Get()) m->HandleShowAdResult(result);
  };
  AdsLog("showing...");
  if (service) service->Show(placementId, std::move(onResult));
}

void AdsManager::HandleShowAdResult(engine::ShowResult result) {
  switch (result) {
    case engine::ShowResult::Failed: AdsLog("video failed to show"); break;
    case engine::ShowResult::Skipped: AdsLog("video was skipped"); break;
    case engine::ShowResult::Finished: AdsLog("video completed"); break;
  }
  // With no game scene loaded the result is only logged.
  SceneManagerGame* scene = engine().FindComponent<SceneManagerGame>();
  if (!scene) return;
  // Only a video watched to its end counts as success; a skipped one takes the same path as one
  // that failed to show.
  if (result == engine::ShowResult::Finished)
    scene->AdSuccessfullyFinished();
  else
    scene->AdFailed();
}

}  // namespace game
