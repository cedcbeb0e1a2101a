/*
 * Builds the platform services from a configuration and hands each to the engine, returning
 * handles to them. Headless runs differ only in screen and device; the other services are the same
 * local ones in both cases. Settings are read before anything is added, so a bad ad result throws
 * with no service registered.
 */
#include "engine/platform/Platform.h"

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/DesktopDevice.h"
#include "engine/platform/FakeDevice.h"
#include "engine/platform/LocalInstallAttribution.h"
#include "engine/platform/LocalShareSheet.h"
#include "engine/platform/LocalSocialNetwork.h"
#include "engine/platform/SdlScreen.h"
#include "engine/platform/SplashScreen.h"

namespace engine {

PlatformServices RegisterPlatform(Engine& engine, PlatformConfig config) {
  // The configuration wins here: the environment is consulted only when no safe area is given.
  if (config.safeArea.empty())
    if (const char* env = std::getenv("WINGOVER_SAFE_AREA")) config.safeArea = env;
  // This one applies on top of the configuration and can only switch flags on. A variable that is
  // set but empty is rejected as an unknown value.
  if (const char* env = std::getenv("WINGOVER_AD_RESULT")) ApplyAdResultSetting(env, config.rewardedVideo);
  const ScreenInsets insets = ParseScreenInsets(config.safeArea);

  PlatformServices s;
  if (config.headless) {
    s.screen = engine.AddSubsystem(std::make_unique<Screen>(config.screenWidth, config.screenHeight, insets));
    s.device = engine.AddSubsystem(std::make_unique<FakeDevice>(config.storeWebPage));
  } else {
    s.screen = engine.AddSubsystem(std::make_unique<SdlScreen>(config.window, insets, config.screenSize));
    s.device = engine.AddSubsystem(std::make_unique<DesktopDevice>(config.storeWebPage, config.window));
  }
  s.rewardedVideo = engine.AddSubsystem(std::make_unique<DesktopRewardedVideo>(config.rewardedVideo));
  s.attribution = engine.AddSubsystem(std::make_unique<LocalInstallAttribution>());
  s.social = engine.AddSubsystem(std::make_unique<LocalSocialNetwork>(config.socialFailsToInitialize));
  // Starts without a folder, so shares are only counted until SetFolder is called.
  s.shareSheet = engine.AddSubsystem(std::make_unique<LocalShareSheet>());
  s.splash = engine.AddSubsystem(std::make_unique<SplashScreen>(config.splashSeconds));
  return s;
}

}  // namespace engine
