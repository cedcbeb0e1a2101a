// The desktop screen: follows the drawable size of the SDL window each frame.
// The safe area is the whole window unless insets simulate a notch.
#pragma once

#include "engine/platform/Screen.h"

struct SDL_Window;

namespace engine {

class SdlScreen : public Screen {
 public:
  // window null: the current GL window, looked up each frame.
  explicit SdlScreen(SDL_Window* window = nullptr, ScreenInsets insets = {});

  void OnPollInput(Engine&) override;
  void Refresh();

 private:
  SDL_Window* window_ = nullptr;
};

}  // namespace engine
