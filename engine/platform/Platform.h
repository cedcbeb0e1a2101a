// The platform layer in one call: the screen, the device and the stand-ins for
// the phone's services, each a subsystem the game finds with
// engine.GetSubsystem<engine::Screen>() and so on. Every key and identifier the
// services take comes from settings, never from the code.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/DesktopRewardedVideo.h"

struct SDL_Window;

namespace engine {

class Engine;
class Screen;
class Device;
class RewardedVideo;
class InstallAttribution;
class SocialNetwork;
class ShareSheet;
class SplashScreen;

struct PlatformConfig {
  bool headless = true;
  // "L,B,R,T" pixels hidden by a simulated notch (--safe-area); "" reads the
  // environment's WINGOVER_SAFE_AREA, and none there means the whole screen.
  std::string safeArea;
  int screenWidth = 1280;  // headless screen
  int screenHeight = 720;
  SDL_Window* window = nullptr;  // desktop; null: the current GL window
  // Desktop: the renderer's drawable size, when it has one (an offscreen
  // surface has no SDL window); null asks SDL.
  std::function<bool(int& width, int& height)> screenSize;
  // Where a market://details?id= link goes on a desktop; "" only reports it.
  std::string storeWebPage = "https://play.google.com/store/apps/details?id=";
  // WINGOVER_AD_RESULT (finished, skipped, failed or nofill) in the environment
  // chooses how every show ends; any other value is refused.
  RewardedVideoSettings rewardedVideo;
  bool socialFailsToInitialize = false;
  double splashSeconds = 0;  // real seconds the platform's splash screen stays; 0: finished at once
};

struct PlatformServices {
  Screen* screen = nullptr;
  Device* device = nullptr;
  RewardedVideo* rewardedVideo = nullptr;
  InstallAttribution* attribution = nullptr;
  SocialNetwork* social = nullptr;
  ShareSheet* shareSheet = nullptr;
  SplashScreen* splash = nullptr;
};

// Headless: a fixed-size screen and a device that opens nothing. Desktop: the
// window's screen and the SDL device. Throws std::invalid_argument on a bad
// safe-area or WINGOVER_AD_RESULT setting. Register before the input layer (touches use the screen).
PlatformServices RegisterPlatform(Engine& engine, PlatformConfig config);

}  // namespace engine
