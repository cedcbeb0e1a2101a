/*
 * Carries out device requests through SDL. Addresses pass CheckAddress before SDL sees them, and
 * the game pad is looked for only when a vibration is asked for, then held open for later ones.
 */
#include "engine/platform/DesktopDevice.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

DesktopDevice::DesktopDevice(std::string storeWebPage, SDL_Window* window)
    : storeWebPage_(std::move(storeWebPage)), window_(window) {}

DesktopDevice::~DesktopDevice() {
  if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
}

void DesktopDevice::Vibrate() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  auto* pad = static_cast<SDL_GameController*>(pad_);
  // An unplugged pad's handle must be closed and dropped, or the scan below, which runs only while
  // no pad is held, would never find a replacement.
  if (pad && !SDL_GameControllerGetAttached(pad)) {
    SDL_GameControllerClose(pad);
    pad = nullptr;
  }
  for (int i = 0; !pad && i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
  pad_ = pad;
  if (pad) SDL_GameControllerRumble(pad, 0x8000, 0xC000, kRumbleMilliseconds);
}

bool DesktopDevice::OpenURL(const std::string& address) {
  const AddressCheck check = CheckAddress(address, storeWebPage_);
  if (!check.accepted) {
    LogError("not opening '" + address + "': " + check.reason);
    return false;
  }
  // Opens the target, not the argument: for a store link the two differ.
  if (SDL_OpenURL(check.target.c_str()) != 0) {
    LogError("could not open '" + check.target + "': " + SDL_GetError());
    return false;
  }
  return true;
}

bool DesktopDevice::SendToBackground() noexcept {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Window* w = window_ ? window_ : SDL_GL_GetCurrentWindow();
  if (!w) return false;
  // SDL reports no outcome here, so true means only that minimizing was requested.
  SDL_MinimizeWindow(w);
  return true;
}

}  // namespace engine
