/*
 * Adds a "services" section to the engine's trace. InstallServicesTrace registers a callback, and
 * each time it runs WriteServicesTrace looks up the subsystems and components afresh, so the
 * values are those of that moment.
 */
#include "game/app/ServicesTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/RewardedVideo.h"
#include "engine/platform/SocialNetwork.h"
#include "game/app/AppManager.h"
#include "game/app/AttributionInit.h"
#include "game/app/SocialInit.h"

namespace game {

namespace {

void WriteServicesTrace(const AppManager& app, nlohmann::json& j) {
  engine::Engine& engine = app.engine();
  const engine::RewardedVideo* video = engine.GetSubsystem<engine::RewardedVideo>();
  // A missing rewarded-video subsystem is written as Unsupported, so the key is present either
  // way.
  j["rewardedVideo"] =
      engine::RewardedVideoStatusName(video ? video->status() : engine::RewardedVideoStatus::Unsupported);
  j["screenshots"] = app.screenshotsTaken();
  const AttributionInit* attribution = engine.FindComponent<AttributionInit>();
  j["attributionStarted"] = attribution && attribution->started();
  const engine::SocialNetwork* social = engine.GetSubsystem<engine::SocialNetwork>();
  const SocialInit* socialInit = engine.FindComponent<SocialInit>();
  // True only when the service is up and SocialInit has also reported the activation; a missing
  // service or component gives false.
  j["socialSignedIn"] = social && social->isInitialized() && socialInit && socialInit->activationReported();
}

}  // namespace

void InstallServicesTrace(AppManager& owner) {
  AppManager* app = &owner;
  // The callback keeps a plain pointer to the owner, which must therefore still exist whenever the
  // section is written. The void pointer must point to an nlohmann::json, as the cast does not
  // check it.
  owner.engine().AddTraceSection(
      "services", [app](void* json) { WriteServicesTrace(*app, *static_cast<nlohmann::json*>(json)); }, &owner);
}

}  // namespace game
