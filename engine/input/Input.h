// What the player does: touches, keys, named axes and game-pad buttons, read
// each frame from SDL (the input layer owns the SDL event pump: it also turns
// focus and quit events into the engine's) or from the --input-script. The
// game reads it through engine.GetSubsystem<engine::Input>().
//
// Screen positions are pixels with the origin at the bottom left, y up.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"

namespace engine {

enum class Key {
  None, Left, Right, Up, Down, Space, Escape, Return, Backspace, Tab,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Count
};
// "Left", "Space", "A", "0", ...; Key::None when unknown.
Key KeyFromName(const std::string& name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0};  // pixels, origin bottom left
  float pressure = 1;
  float maximumPossiblePressure = 1;
  TouchPhase phase = TouchPhase::Began;
};

// A pointer event for the interface; the UI marks it consumed when a widget took it.
struct PointerEvent {
  enum class Kind { Down, Up, Drag };
  Kind kind = Kind::Down;
  int pointerId = 0;
  glm::vec2 position{0};  // pixels, origin bottom left
  glm::vec2 delta{0};
  bool consumed = false;
};

class Input : public Subsystem {
 public:
  static constexpr int kPadButtons = 4;

  // Touches in play this frame (ended ones are reported for the frame they end).
  int touchCount() const;
  const Touch& GetTouch(int index) const;
  bool touchPressureSupported() const;

  bool GetKey(Key k) const;      // held
  bool GetKeyDown(Key k) const;  // went down this frame
  bool GetKeyUp(Key k) const;    // went up this frame
  // "Horizontal" (arrow keys and the pad's left stick) and "DPadHorizontal"; -1..1, 0 when unknown.
  float GetAxisRaw(const std::string& name) const;
  bool GetPadButton(int n) const;
  bool GetPadButtonDown(int n) const;
  bool GetPadButtonUp(int n) const;

  // Pointer events of this frame, in order; the UI may consume them.
  std::vector<PointerEvent>& pointerEvents();
};

}  // namespace engine
