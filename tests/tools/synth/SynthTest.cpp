#include "tools/synth/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/synth/Measure.h"

namespace {

// Everything that could break a loop's join at once: a detuned saw whose pitch
// does not fit the loop, vibrato and a wandering filter at awkward rates, noise,
// notes whose release runs over the loop's end, and an echo.
constexpr const char* kAwkwardLoop = R"({
  "duration": 0.73, "sampleRate": 22050, "loop": true, "seed": 5,
  "echo": {"time": 0.17, "feedback": 0.4, "mix": 0.3},
  "layers": [
    {"wave": "saw", "freq": 97.3, "unison": {"voices": 3, "detune": 9}, "vibrato": {"rate": 4.3, "depth": 20},
     "filter": {"cutoff": 900, "q": 2, "lfo": {"rate": 0.7, "depth": 1, "random": true}}},
    {"wave": "sine", "freq": 310.1, "fm": {"ratio": 1.41, "index": 2}, "tremolo": {"rate": 11.1, "depth": 0.5}},
    {"wave": "pink", "filter": {"type": "bandpass", "cutoff": 2000}, "gain": -12},
    {"wave": "triangle", "seq": {"at": 0.1, "step": 0.2, "len": 0.15, "notes": "C5 E5 G5"},
     "env": {"decay": 0.3, "release": 0.4}}
  ]})";

synth::Recipe Parse(const char* text) { return synth::ParseRecipe(text, "fixture.json"); }

TEST(SynthTest, LoopIsPeriodicSoItsEndLeadsIntoItsStart) {
  const synth::Recipe recipe = Parse(kAwkwardLoop);
  synth::RenderOptions all;
  all.loopPasses = 3;
  all.keepAllPasses = true;
  const std::vector<float> passes = synth::Render(recipe, all);
  const size_t n = static_cast<size_t>(std::lround(0.73 * 22050));
  ASSERT_EQ(passes.size() % n, 0u);
  ASSERT_GE(passes.size() / n, 3u);
  const float* last = passes.data() + passes.size() - n;
  const float* before = last - n;
  float peak = 0, worst = 0;
  for (size_t i = 0; i < n; ++i) {
    peak = std::max(peak, std::abs(before[i]));
    worst = std::max(worst, std::abs(last[i] - before[i]));
  }
  // The last pass repeats the one before: what follows the loop's last sample is its first.
  EXPECT_LT(worst, 2e-3f * peak);

  const std::vector<int16_t> loop = synth::ToPcm16(synth::Render(recipe));
  ASSERT_EQ(loop.size(), n);
  EXPECT_LE(synth::Measure(loop, recipe.sampleRate).JoinRatio(), 1.0);
}

TEST(SynthTest, RenderIsDeterministicAndTheSeedChangesTheNoise) {
  const synth::Recipe a = Parse(kAwkwardLoop);
  EXPECT_EQ(synth::ToPcm16(synth::Render(a)), synth::ToPcm16(synth::Render(a)));
  synth::Recipe b = a;
  b.seed = 6;
  EXPECT_NE(synth::ToPcm16(synth::Render(a)), synth::ToPcm16(synth::Render(b)));
}

TEST(SynthTest, OneShotIsNormalisedStartsFromSilenceAndFadesOut) {
  // A hard-gated square that would still be sounding when the clip ends.
  const synth::Recipe recipe = Parse(R"({"duration": 0.2, "peak": -6,
      "layers": [{"wave": "square", "freq": 300, "drive": 4, "gain": 12}]})");
  const std::vector<float> s = synth::Render(recipe);
  ASSERT_EQ(s.size(), 8820u);
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, std::pow(10.0f, -6.0f / 20.0f), 1e-4f);
  EXPECT_LT(std::abs(s.front()), 0.01f);
  EXPECT_EQ(s.back(), 0.0f);
  const synth::Measurement m = synth::Measure(synth::ToPcm16(s), recipe.sampleRate);
  EXPECT_EQ(m.clipped, 0);
  EXPECT_LT(std::abs(m.dcOffset), 1e-3);
}

}  // namespace
