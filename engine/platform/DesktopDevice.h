// The desktop's device: rumble on the first attached game pad (nothing
// without one), addresses through SDL's opener (no shell), and iconifying the
// window for "go to the background".
#pragma once

#include <string>

#include "engine/platform/Device.h"

struct SDL_Window;

namespace engine {

class DesktopDevice : public Device {
 public:
  static constexpr int kRumbleMilliseconds = 250;

  // storeWebPage as for CheckAddress; window null: the current GL window.
  explicit DesktopDevice(std::string storeWebPage, SDL_Window* window = nullptr);
  ~DesktopDevice() override;

  void Vibrate() override;
  bool OpenURL(const std::string& address) override;
  bool SendToBackground() noexcept override;

 private:
  std::string storeWebPage_;
  SDL_Window* window_ = nullptr;
  void* pad_ = nullptr;  // SDL_GameController* we hold open for the rumble
};

}  // namespace engine
