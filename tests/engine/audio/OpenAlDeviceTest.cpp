#include "engine/audio/OpenAlDevice.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "tests/engine/audio/WavFixture.h"

namespace {

constexpr int kRate = 44100;

// Frequency of the left channel from its rising zero crossings.
double MeasureHz(const std::vector<float>& stereo) {
  int first = -1, last = -1, crossings = 0;
  for (size_t i = 2; i < stereo.size(); i += 2)
    if (stereo[i - 2] < 0 && stereo[i] >= 0) {
      const int frame = static_cast<int>(i / 2);
      if (first < 0) first = frame;
      last = frame;
      ++crossings;
    }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(kRate) / (last - first);
}

struct Loopback {
  std::unique_ptr<engine::OpenAlDevice> device;
  std::string error;
  Loopback() { device = engine::OpenAlDevice::OpenLoopback(kRate, &error); }
  std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    device->RenderSamples(out.data(), frames);
    return out;
  }
};

// 441 Hz is exactly 100 samples a period, so a 0.1 s clip loops without a seam.
std::shared_ptr<const engine::AudioClip> Tone() {
  return std::make_shared<const engine::AudioClip>(
      engine::AudioClip::FromWavBytes(wavfixture::SineWav(441, 0.1, kRate), "tone", "tone.wav"));
}

TEST(OpenAlDeviceTest, ALoopingClipAtPitchOneAndAHalfSoundsAtOneAndAHalfItsFrequency) {
  Loopback lb;
  ASSERT_NE(lb.device, nullptr) << lb.error;
  auto tone = Tone();
  for (float pitch : {1.0f, 1.5f}) {
    const engine::VoiceId v = lb.device->Play(tone, 1, pitch, true, engine::VoiceKind::Play);
    ASSERT_NE(v, 0u);
    lb.Render(kRate / 20);  // let the resampler settle
    const double hz = MeasureHz(lb.Render(kRate));  // a second, ten passes of the clip and more
    EXPECT_NEAR(hz, 441 * pitch, 441 * pitch * 0.005) << "pitch " << pitch;
    EXPECT_TRUE(lb.device->IsPlaying(v));
    lb.device->Stop(v);
    EXPECT_FALSE(lb.device->IsAlive(v));
  }
}

TEST(OpenAlDeviceTest, StatesGainAndTheEndOfAPass) {
  Loopback lb;
  ASSERT_NE(lb.device, nullptr) << lb.error;
  auto tone = Tone();
  const engine::VoiceId v = lb.device->Play(tone, 1, 1, true, engine::VoiceKind::Play);
  lb.Render(kRate / 4);
  lb.device->Pause(v);
  EXPECT_FALSE(lb.device->IsPlaying(v));
  EXPECT_TRUE(lb.device->IsAlive(v));
  auto silent = lb.Render(kRate / 10);
  for (float s : silent) ASSERT_EQ(s, 0.0f);
  lb.device->Resume(v);
  EXPECT_TRUE(lb.device->IsPlaying(v));

  // Loop off: the pass in progress plays out, then the voice ends.
  lb.device->SetLoop(v, false);
  lb.Render(kRate / 5);
  lb.device->Update(0.2);
  EXPECT_FALSE(lb.device->IsAlive(v));

  // Gain scales the output; the listener gain does too.
  const engine::VoiceId w = lb.device->Play(tone, 0.5f, 1, true, engine::VoiceKind::OneShot);
  lb.Render(kRate / 20);
  auto half = lb.Render(kRate / 10);
  float peak = 0;
  for (float s : half) peak = std::max(peak, std::abs(s));
  lb.device->SetListenerGain(0);
  lb.Render(kRate / 20);
  auto muted = lb.Render(kRate / 10);
  float mutedPeak = 0;
  for (float s : muted) mutedPeak = std::max(mutedPeak, std::abs(s));
  EXPECT_GT(peak, 0.05f);
  EXPECT_LT(peak, 0.5f);  // a 0.5 amplitude tone at gain 0.5
  EXPECT_EQ(mutedPeak, 0.0f);
  lb.device->Stop(w);

  // An empty clip plays nothing and says so.
  auto empty = std::make_shared<const engine::AudioClip>("empty", kRate, 1, std::vector<int16_t>{});
  EXPECT_EQ(lb.device->Play(empty, 1, 1, false, engine::VoiceKind::Play), 0u);
}

}  // namespace
