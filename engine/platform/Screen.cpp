/*
 * Turns the notch text into four insets and subtracts them from the screen size to get the safe
 * area.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

ScreenInsets ParseScreenInsets(const std::string& text) {
  if (text.empty()) return {};
  const std::string usage = "safe area " + Excerpt(text) + ": expected L,B,R,T (four pixel counts >= 0, e.g. 80,0,0,0)";
  std::vector<float> values;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    try {
      size_t used = 0;
      // stof stops at the first character it cannot use, so "80px" gives 80 with used at 2 of 4
      // and is refused.
      float v = std::stof(part, &used);
      while (used < part.size() && part[used] == ' ') ++used;
      if (used != part.size() || !std::isfinite(v) || v < 0) throw std::invalid_argument(usage);
      values.push_back(v);
    } catch (const std::logic_error&) {
      throw std::invalid_argument(usage);
    }
  }
  // getline yields no empty part after a final comma, so "80,0,0,0," would pass as four values
  // without the second test.
  if (values.size() != 4 || text.back() == ',') throw std::invalid_argument(usage);
  return {values[0], values[1], values[2], values[3]};
}

PixelRect Screen::safeArea() const {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  PixelRect r;
  r.x = std::min(insets_.left, w);
  r.y = std::min(insets_.bottom, h);
  // On 1280x720, insets 80,0,0,0 leave x 80 and width 1200.
  r.width = std::max(0.0f, w - r.x - insets_.right);
  r.height = std::max(0.0f, h - r.y - insets_.top);
  return r;
}

void Screen::SetSize(int width, int height) {
  // A minimised window reports 0; keep the last real size so nothing divides by it.
  if (width > 0 && height > 0) {
    width_ = width;
    height_ = height;
  }
}

}  // namespace engine
