// Where content sits inside a rectangle: texts and layout groups share it.
#pragma once

namespace engine {

enum class UIAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// 0 left, 0.5 centre, 1 right.
inline float AlignmentX(UIAlignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// 0 bottom, 0.5 middle, 1 top.
inline float AlignmentY(UIAlignment a) { return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace engine
