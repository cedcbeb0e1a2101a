// The headless demo's pilot: presses the same keys a player would (turns,
// quick turns, boosts, letting go), picked from its own seeded random source so
// the game's own random numbers stay as they are and a run stays reproducible.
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

  enum class Manoeuvre { Idle, Left, Right, QuickLeft, QuickRight, Boost };
  Manoeuvre current() const { return current_; }

 private:
  void Begin(Manoeuvre m, double now);
  void Hold(engine::Key k, bool down);

  engine::Input& input_;
  engine::Random random_;
  Manoeuvre current_ = Manoeuvre::Idle;
  double until_ = 0;       // real time at which the next manoeuvre begins
  double tapUntil_ = -1;   // quick turns: end of the first tap, then the gap
  bool left_ = false, right_ = false, space_ = false;
  std::array<Manoeuvre, 7> bag_{Manoeuvre::Idle,      Manoeuvre::Left,       Manoeuvre::Right, Manoeuvre::QuickLeft,
                                Manoeuvre::QuickRight, Manoeuvre::Boost, Manoeuvre::Boost};
  size_t next_ = bag_.size();
};

}  // namespace app
