/*
 * Turns lines of timed input into a list of InputEvents sorted by time. Load reads the whole file
 * and hands its text to Parse, which splits each line into words, checks them and fills in one
 * event by its kind. The first bad line ends the parse with an exception naming the file and line,
 * so a caller gets a complete script or nothing.
 */
#include "engine/core/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

// Names match exactly, case included: "A" and "7" pass, "a" and "left" do not.
bool IsKnownKeyName(const std::string& n) {
  static const char* named[] = {"Left", "Right", "Up", "Down", "Space", "Escape", "Return", "Backspace", "Tab"};
  for (const char* k : named)
    if (n == k) return true;
  if (n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9'))) return true;
  return false;
}

namespace {

// stod stops at the first character it cannot use, so comparing `used` with the length refuses
// "1.5x". It also accepts "inf" and "nan", which isfinite turns away, and throws on no number or
// overflow, which becomes false. `out` may have been written even then.
bool ParseDouble(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

// The whole word must be a decimal int: "3.5" stops after the 3 and is refused, and an overflow
// throws inside stoi and ends as false.
bool ParseInt(const std::string& s, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

InputScript InputScript::Parse(const std::string& text, const std::string& fileName) {
  InputScript script;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // The cut falls at the first '#', even inside a word. A line left without words is skipped but
    // was already counted, so reported line numbers match the file.
    auto hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty()) continue;
    // Throws, so the code after each check can rely on what was checked.
    auto fail = [&](const std::string& what) {
      throw std::runtime_error(fileName + ":" + std::to_string(lineNo) + ": " + what);
    };
    InputEvent e;
    if (!ParseDouble(w[0], e.time) || e.time < 0) fail("expected a time in seconds, got " + Excerpt(w[0]));
    // Three words is the shortest valid form (focus), and this lets the branches below read w[1]
    // and w[2] before their own count checks.
    if (w.size() < 3) fail("expected '<seconds> key|touch|pad|focus ...'");
    const std::string& kind = w[1];
    if (kind == "key") {
      e.kind = InputEvent::Kind::Key;
      if (w.size() != 4) fail("expected '<seconds> key down|up <KeyName>'");
      if (w[2] == "down")
        e.action = InputEvent::Action::Down;
      else if (w[2] == "up")
        e.action = InputEvent::Action::Up;
      else
        fail("expected down or up, got " + Excerpt(w[2]));
      if (!IsKnownKeyName(w[3])) fail("unknown key " + Excerpt(w[3]));
      e.name = w[3];
    } else if (kind == "touch") {
      e.kind = InputEvent::Kind::Touch;
      if (w.size() != 6 && w.size() != 7) fail("expected '<seconds> touch down|move|up <id> <x> <y> [pressure]'");
      if (w[2] == "down")
        e.action = InputEvent::Action::Down;
      else if (w[2] == "move")
        e.action = InputEvent::Action::Move;
      else if (w[2] == "up")
        e.action = InputEvent::Action::Up;
      else
        fail("expected down, move or up, got " + Excerpt(w[2]));
      // -1 stays when no pressure is given; a written one must be 0 or more, so the two cannot be
      // confused.
      double x, y, p = -1;
      if (!ParseInt(w[3], e.id) || e.id < 0) fail("expected a touch id, got " + Excerpt(w[3]));
      if (!ParseDouble(w[4], x) || x < 0 || x > 1) fail("expected x in 0..1, got " + Excerpt(w[4]));
      if (!ParseDouble(w[5], y) || y < 0 || y > 1) fail("expected y in 0..1, got " + Excerpt(w[5]));
      if (w.size() == 7 && (!ParseDouble(w[6], p) || p < 0)) fail("expected a pressure >= 0, got " + Excerpt(w[6]));
      e.x = x;
      e.y = y;
      e.pressure = static_cast<float>(p);
    } else if (kind == "pad") {
      if (w[2] == "axis") {
        e.kind = InputEvent::Kind::PadAxis;
        e.action = InputEvent::Action::Set;
        double v;
        if (w.size() != 5) fail("expected '<seconds> pad axis <name> <value>'");
        if (!ParseDouble(w[4], v) || v < -1 || v > 1) fail("expected an axis value in -1..1, got " + Excerpt(w[4]));
        // Any word is accepted as an axis name here, unlike key names.
        e.name = w[3];
        e.value = static_cast<float>(v);
      } else if (w[2] == "button") {
        e.kind = InputEvent::Kind::PadButton;
        if (w.size() != 5) fail("expected '<seconds> pad button down|up <n>'");
        if (w[3] == "down")
          e.action = InputEvent::Action::Down;
        else if (w[3] == "up")
          e.action = InputEvent::Action::Up;
        else
          fail("expected down or up, got " + Excerpt(w[3]));
        if (!ParseInt(w[4], e.id) || e.id < 0 || e.id > 15) fail("expected a button number 0..15, got " + Excerpt(w[4]));
      } else {
        fail("expected axis or button, got " + Excerpt(w[2]));
      }
    } else if (kind == "focus") {
      e.kind = InputEvent::Kind::Focus;
      if (w.size() != 3) fail("expected '<seconds> focus lost|gained'");
      if (w[2] == "lost")
        e.focused = false;
      else if (w[2] == "gained")
        e.focused = true;
      else
        fail("expected lost or gained, got " + Excerpt(w[2]));
    } else {
      fail("expected key, touch, pad or focus, got " + Excerpt(kind));
    }
    script.events_.push_back(std::move(e));
  }
  // Lines may stand in any order in the file. Stability matters for equal times: a down and an up
  // both at 1.0 keep their file order.
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
  return script;
}

InputScript InputScript::Load(const std::string& path) {
  // A folder opens like a file on Linux and reads as nothing: a run with no
  // input at all would pass for a good one.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw std::runtime_error(path + ": cannot read the input script: it is a folder");
  // Binary mode leaves line ends as they are; a '\r' before the newline counts as white space when
  // Parse splits the words.
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error(path + ": cannot read the input script");
  std::ostringstream ss;
  ss << f.rdbuf();
  if (f.bad()) throw std::runtime_error(path + ": cannot read the input script");
  return Parse(ss.str(), path);
}

}  // namespace engine
