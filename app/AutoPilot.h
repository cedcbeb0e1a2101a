// The headless demo's pilot: presses the same keys a player would (turns,
// quick turns, boosts, letting go), picked from its own seeded random source so
// the game's own random numbers stay as they are and a run stays reproducible.
// In the menu it waits for the screen to clear and presses Return to play; it
// leaves the start-up alone.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/Random.h"
#include "engine/core/Subsystem.h"

namespace engine {
class Input;
enum class Key;
}  // namespace engine

namespace app {

class AutoPilot : public engine::Subsystem {
 public:
  AutoPilot(engine::Input& input, uint64_t seed) : input_(input), random_(seed ^ 0x5EEDA11u) {}
  void OnPollInput(engine::Engine& engine) override;

  // Real seconds in the menu before Return: the menu's fade-in is over.
  static constexpr double kMenuWait = 0.6;

  enum class Manoeuvre { Idle, Left, Right, QuickLeft, QuickRight, Boost };
  Manoeuvre current() const { return current_; }

 private:
  void Begin(Manoeuvre m, double now);
  void Hold(engine::Key k, bool down);
  void ReleaseAll();
  void InMenu(double now);

  engine::Input& input_;
  engine::Random random_;
  Manoeuvre current_ = Manoeuvre::Idle;
  double until_ = 0;       // real time at which the next manoeuvre begins
  double tapUntil_ = -1;   // quick turns: end of the first tap, then the gap
  bool left_ = false, right_ = false, space_ = false;
  double menuSince_ = -1;      // real time the menu was first seen; -1 outside it
  bool returnHeld_ = false;
  bool returnPressed_ = false;  // once per visit of the menu
  std::array<Manoeuvre, 7> bag_{Manoeuvre::Idle,      Manoeuvre::Left,       Manoeuvre::Right, Manoeuvre::QuickLeft,
                                Manoeuvre::QuickRight, Manoeuvre::Boost, Manoeuvre::Boost};
  size_t next_ = bag_.size();
};

}  // namespace app
