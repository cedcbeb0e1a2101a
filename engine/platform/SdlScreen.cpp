/*
 * Takes the screen size from the given source or from SDL, once at construction and again on each
 * input poll; a failed lookup keeps the last size.
 */
#include "engine/platform/SdlScreen.h"

#include <SDL.h>

namespace engine {

SdlScreen::SdlScreen(SDL_Window* window, ScreenInsets insets, SizeSource size)
    : window_(window), size_(std::move(size)) {
  SetInsets(insets);
  Refresh();
}

void SdlScreen::OnPollInput(Engine&) { Refresh(); }

void SdlScreen::Refresh() {
  if (size_) {
    int width = 0, height = 0;
    if (size_(width, height)) SetSize(width, height);
    return;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Window* w = window_ ? window_ : SDL_GL_GetCurrentWindow();
  if (!w) return;
  int width = 0, height = 0;
  // Drawable pixels can outnumber window units on high-density displays.
  SDL_GL_GetDrawableSize(w, &width, &height);
  SetSize(width, height);
}

}  // namespace engine
