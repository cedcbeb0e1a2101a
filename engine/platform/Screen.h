// The screen the game draws on: its size in pixels and the safe area, the part
// that no notch or rounded corner hides. This base class is the headless and
// test screen (settable size); SdlScreen follows the desktop window.
#pragma once

#include <string>

#include "engine/core/Subsystem.h"

namespace engine {

// Pixels, origin bottom left.
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
};

// Pixels hidden at each edge of the screen.
struct ScreenInsets {
  float left = 0, bottom = 0, right = 0, top = 0;
};

// "L,B,R,T", four non-negative pixel counts; throws std::invalid_argument with
// a message for the user otherwise. "" is no insets.
ScreenInsets ParseScreenInsets(const std::string& text);

class Screen : public Subsystem {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  Screen() = default;
  Screen(int width, int height, ScreenInsets insets = {}) : width_(width), height_(height), insets_(insets) {}

  int width() const { return width_; }
  int height() const { return height_; }
  // The whole screen less the insets, never negative in size.
  PixelRect safeArea() const;

  void SetSize(int width, int height);
  void SetInsets(ScreenInsets insets) { insets_ = insets; }
  const ScreenInsets& insets() const { return insets_; }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  ScreenInsets insets_;
};

}  // namespace engine
