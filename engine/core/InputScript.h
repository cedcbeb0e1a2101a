// Timed input read from a text file (--input-script), one event a line:
//   <seconds> key down|up <KeyName>
//   <seconds> touch down|move|up <id> <x> <y> [pressure]    x, y in 0..1 of the screen
//   <seconds> pad axis <name> <value>
//   <seconds> pad button down|up <n>
//   <seconds> focus lost|gained
// '#' starts a comment. Seconds are real (unscaled) time since start.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct InputEvent {
  enum class Kind { Key, Touch, PadAxis, PadButton, Focus };
  enum class Action { Down, Up, Move, Set };
  double time = 0;
  Kind kind = Kind::Key;
  Action action = Action::Down;
  std::string name;     // key name or axis name
  int id = 0;           // touch id or pad button
  double x = 0, y = 0;  // touch position, 0..1, y down from the top (double: a replay's pixels come back exactly)
  float pressure = -1;  // -1: not given
  float value = 0;      // axis value
  bool focused = true;
};

// The key names the engine knows: Left Right Up Down Space Escape Return
// Backspace Tab, A..Z and 0..9.
bool IsKnownKeyName(const std::string& name);

class InputScript {
 public:
  // Throws std::runtime_error("FILE:LINE: ...") on a malformed line.
  static InputScript Parse(const std::string& text, const std::string& fileName);
  static InputScript Load(const std::string& path);

  const std::vector<InputEvent>& events() const { return events_; }
  bool empty() const { return events_.empty(); }

 private:
  std::vector<InputEvent> events_;  // sorted by time, stable
};

}  // namespace engine
