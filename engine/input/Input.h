// What the player does: touches, keys, named axes and game-pad buttons, read
// each frame from SDL (the input layer owns the SDL event pump: it also turns
// focus and quit events into the engine's) or from the --input-script. The
// game reads it through engine.GetSubsystem<engine::Input>().
//
// Screen positions are pixels with the origin at the bottom left, y up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/InputScript.h"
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
  static constexpr int kMaxTouches = 10;
  static constexpr float kStickDeadZone = 0.19f;  // a resting stick never steers

  // useSdl: read SDL's events (only once SDL video is up); otherwise only the
  // input script and the Feed calls below move the state.
  explicit Input(bool useSdl = false);
  ~Input() override;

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

  // Whether a game pad is attached (SDL only).
  bool padConnected() const { return padConnected_; }

  // Where the devices and the script both end up. Positions in pixels, origin
  // bottom left; pressure < 0 means the device gave none.
  void FeedKey(Key k, bool down);
  void FeedTouch(int fingerId, TouchPhase phase, glm::vec2 position, float pressure = -1);
  void FeedPadAxis(const std::string& name, float value);
  void FeedPadButton(int n, bool down);
  void SetTouchPressureSupported(bool supported) { pressureSupported_ = supported; }

  void OnPollInput(Engine& engine) override;
  void OnScriptEvent(Engine& engine, const InputEvent& event) override;

 private:
  struct Axis {
    std::string name;
    float value = 0;
  };
  void BeginFrame();
  void PollSdl(Engine& engine);
  void ReleaseAll();
  float PadAxis(const std::string& name) const;

  // Tells the engine what was taken (Engine::NoteInput), touches as fractions of the screen.
  void Note(InputEvent::Kind kind, InputEvent::Action action, const char* name, int id, glm::vec2 position = {},
            float value = 0, float pressure = -1);

  Engine* engine_ = nullptr;  // known from the first poll or script event
  bool useSdl_ = false;
  bool sdlStarted_ = false;  // first poll with SDL video up has run
  bool padsReady_ = false;   // game-controller subsystem initialised by us
  std::array<bool, static_cast<size_t>(Key::Count)> held_{};
  std::array<bool, static_cast<size_t>(Key::Count)> down_{};
  std::array<bool, static_cast<size_t>(Key::Count)> up_{};
  std::array<bool, kPadButtons> padHeld_{};
  std::array<bool, kPadButtons> padDown_{};
  std::array<bool, kPadButtons> padUp_{};
  std::vector<Axis> axes_;                 // pad axes by name, few; set by the pad or the script
  std::vector<Touch> touches_;             // in play this frame; capacity kMaxTouches
  std::vector<PointerEvent> pointerEvents_;  // this frame's
  bool pressureSupported_ = false;
  bool padConnected_ = false;
  void* pad_ = nullptr;                    // SDL_GameController*
  int32_t padInstance_ = -1;               // its joystick instance id
  bool mouseTouch_ = false;                // left mouse button held: touch 0
  std::array<int64_t, kMaxTouches> fingers_{};  // SDL finger id per touch id 1.., 0 free
};

// Adds the Input subsystem: SDL devices unless headless, the script always.
// Register the platform first, so that the screen's size is current when
// touches are mapped to pixels.
Input* RegisterInput(Engine& engine, bool headless);

}  // namespace engine
