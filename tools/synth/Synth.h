// Renders a recipe into samples. Loops are rendered as a periodic signal: every
// oscillator and LFO gets a whole number of cycles per loop, noise repeats with
// the loop, and a warm-up pass lets filters, echoes and note tails wrap around,
// so the last sample leads into the first like any other pair.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/synth/Recipe.h"

namespace synth {

struct RenderOptions {
  int loopPasses = 2;     // least passes rendered for a loop (more while tails ring on); the last is kept
  bool keepAllPasses = false;  // return every pass, unnormalised (to check periodicity)
};

// Samples in [-1, 1], DC-free, peak normalised to the recipe's level.
std::vector<float> Render(const Recipe& recipe, const RenderOptions& options = {});

// 16-bit PCM, rounded; values beyond full scale are clamped.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);

}  // namespace synth
