/*
 * Checks Measure against signals whose figures can be worked out by hand, then against small
 * rendered recipes. The first two tests feed it sines and constant samples directly; the last goes
 * through parsing, rendering and 16-bit conversion, and mostly compares figures with loose bounds.
 */
#include "tools/synth/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/synth/Recipe.h"
#include "tools/synth/Synth.h"

namespace {

// The amplitude is a share of full scale, so 0.5 peaks near 16384. The phase starts at zero, which
// the join test relies on.
std::vector<int16_t> Sine(double hz, double amplitude, size_t n, int rate) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) {
    s[i] = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / rate)));
  }
  return s;
}

TEST(MeasureTest, LevelsOffsetAndClippingOfKnownSignals) {
  const synth::Measurement half = synth::Measure(Sine(441, 0.5, 44100, 44100), 44100);
  EXPECT_NEAR(half.duration, 1.0, 1e-9);
  // Half of full scale is 20 * log10(0.5) = -6.02 dB, and a sine's RMS lies 3.01 dB below its
  // peak.
  EXPECT_NEAR(half.peakDb, -6.02, 0.01);
  EXPECT_NEAR(half.rmsDb, -9.03, 0.01);
  EXPECT_NEAR(half.dcOffset, 0, 1e-4);
  EXPECT_EQ(half.clipped, 0);

  std::vector<int16_t> offset(1000, 3277);  // 10 % of full scale
  offset[10] = 32767;
  offset[20] = -32768;
  const synth::Measurement m = synth::Measure(offset, 44100);
  // The two extremes nearly cancel in the sum, leaving 998 samples of 3277 over 1000: a mean of
  // 0.0998 of full scale.
  EXPECT_NEAR(m.dcOffset, 0.1, 0.001);
  EXPECT_EQ(m.clipped, 2);
}

TEST(MeasureTest, JoinRatioTellsASeamlessLoopFromAClick) {
  // 100 whole cycles of 441 Hz join like any other pair of samples; 100.25
  // cycles end on the crest and jump back to zero.
  const synth::Measurement whole = synth::Measure(Sine(441, 0.5, 10000, 44100), 44100);
  const synth::Measurement cut = synth::Measure(Sine(441, 0.5, 10025, 44100), 44100);
  EXPECT_LE(whole.JoinRatio(), 1.0);
  // The jump from crest to zero is about 0.5, while the steepest step inside this sine is about
  // 0.5 * 2 * pi / 100 = 0.031.
  EXPECT_GT(cut.JoinRatio(), 3.0);
}

TEST(MeasureTest, CharacterReadsBrightnessNoiseAndRinging) {
  // The recipe's own sample rate goes to Measure, since times and frequencies are both derived
  // from it.
  const auto measure = [](const char* text) {
    const synth::Recipe r = synth::ParseRecipe(text, "fixture.json");
    return synth::Measure(synth::ToPcm16(synth::Render(r)), r.sampleRate);
  };
  const auto falling = measure(R"({"duration": 0.5, "layers": [{"freq": 2000, "pitch": {"to": 0.1, "time": 0.3}}]})");
  const auto rising = measure(R"({"duration": 0.5, "layers": [{"freq": 200, "pitch": {"to": 10, "time": 0.3}}]})");
  const auto chord = measure(R"({"duration": 0.5, "layers": [{"wave": "saw", "seq": {"notes": "C4+E4+G4", "len": 0.4}}]})");
  const auto white = measure(R"({"duration": 0.5, "layers": [{"wave": "white"}]})");
  const auto rumble = measure(R"({"duration": 0.5, "layers": [{"wave": "brown", "filter": {"cutoff": 200}}]})");
  const auto ping = measure(R"({"duration": 1, "layers": [{"freq": 1000, "env": {"decay": 0.3}}]})");

  EXPECT_LT(falling.centroidHz, rising.centroidHz);
  EXPECT_GT(white.highShare, 0.5);
  EXPECT_GT(rumble.lowShare, 0.8);
  EXPECT_GT(chord.tonality, 0.8);
  EXPECT_LT(white.tonality, 0.1);
  EXPECT_LT(rumble.tonality, 0.1);  // steep, dark noise is still noise
  EXPECT_LT(ping.peakTime, 0.02);
  EXPECT_NEAR(ping.ringTime, 0.15, 0.03);  // -30 dB is half of a 0.3 s fall to -60 dB
  EXPECT_LT(ping.tailDb, -80);
}

}  // namespace
