// The desktop screen: follows the drawable size of the SDL window each frame
// (or whatever size source the renderer hands in, for an offscreen surface).
// The safe area is the whole window unless insets simulate a notch.
#pragma once

#include <functional>

#include "engine/platform/Screen.h"

struct SDL_Window;

namespace engine {

class SdlScreen : public Screen {
 public:
  // False when it has no size to give.
  using SizeSource = std::function<bool(int& width, int& height)>;

  // window null: the current GL window, looked up each frame. A size source,
  // when given, is asked instead of SDL.
  explicit SdlScreen(SDL_Window* window = nullptr, ScreenInsets insets = {}, SizeSource size = nullptr);

  void OnPollInput(Engine&) override;
  void Refresh();

 private:
  SDL_Window* window_ = nullptr;
  SizeSource size_;
};

}  // namespace engine
