/*
 * Checks how WAV bytes become an AudioClip, first straight through FromWavBytes and then through
 * the engine's asset store. The in-memory tests put their files together with the wavfixture
 * helpers, so header fields and sample bytes are picked in the test. The last test writes files to
 * a temporary folder, adds it to the assets and registers audio before asking for clips by name.
 * Bad bytes given to FromWavBytes throw a LoadError, whereas a bad or absent asset gives a clip
 * with no frames and a line on stderr.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "tests/engine/audio/WavFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::AudioClip;
using wavfixture::Put16;
using wavfixture::Put32;
using wavfixture::Wav;

TEST(AudioClipTest, ReadsThePcmFormatsTheToolsWrite) {
  std::string s16, u8, s24, f32;
  Put16(s16, 0x4000);  // +0.5
  Put16(s16, 0x8000);  // -1
  // 8-bit WAV samples are unsigned around 0x80, so 0xC0 is 0x40 above the middle and widens to
  // 0x4000.
  u8 = std::string("\x80\xC0", 2);  // 0, +0.5
  // The explicit length keeps the leading zero bytes, where a plain C string would end.
  // Little-endian 00 00 40 is 0x400000, and its top 16 bits are 0x4000.
  s24 += std::string("\x00\x00\x40", 3);  // left +0.5
  s24 += std::string("\x00\x00\xC0", 3);  // right -0.5
  float f[2] = {0.5f, -2.0f};           // the second clips
  f32.assign(reinterpret_cast<const char*>(f), sizeof f);
  struct Case {
    const char* what;
    std::string bytes;
    int channels;
    std::vector<int16_t> samples;
  };
  const Case cases[] = {
      {"16-bit", Wav(1, 1, 22050, 16, s16), 1, {0x4000, -0x8000}},
      {"8-bit", Wav(1, 1, 22050, 8, u8), 1, {0, 0x4000}},
      {"24-bit stereo", Wav(1, 2, 22050, 24, s24), 2, {0x4000, -0x4000}},
      {"float", Wav(3, 1, 22050, 32, f32), 1, {16384, -32768}},
  };
  for (const Case& c : cases) {
    AudioClip clip = AudioClip::FromWavBytes(c.bytes, "x", "x.wav");
    EXPECT_EQ(clip.sampleRate(), 22050) << c.what;
    EXPECT_EQ(clip.channels(), c.channels) << c.what;
    EXPECT_EQ(clip.samples(), c.samples) << c.what;
  }
  AudioClip sine = AudioClip::FromWavBytes(wavfixture::SineWav(440, 0.5), "sine", "sine.wav");
  EXPECT_DOUBLE_EQ(sine.length(), 0.5);
}

TEST(AudioClipTest, MalformedFilesFailNamingTheFileAndTheFault) {
  std::string two;
  Put16(two, 1);
  std::string noData = "RIFF";
  // 28 counts "WAVE" (4), the fmt chunk's header (8) and its body (16), so the file ends in good
  // order but holds no data chunk.
  Put32(noData, 28);
  noData += "WAVEfmt ";
  Put32(noData, 16);
  noData += std::string(16, '\0');
  const std::pair<std::string, const char*> cases[] = {
      {"", "not a RIFF/WAVE"},
      {"RIFF\x10\0\0\0WAVX", "not a RIFF/WAVE"},
      {noData, "no 'data'"},
      {Wav(1, 3, 22050, 16, two + two + two), "1 or 2 channels"},
      {Wav(2, 1, 22050, 4, two), "expected PCM"},  // ADPCM
      {Wav(1, 1, 10, 16, two), "sample rate"},
  };
  for (const auto& [bytes, fault] : cases) {
    try {
      AudioClip::FromWavBytes(bytes, "bad", "sounds/bad.wav");
      // Without this line a file that loads without an error would pass the test unnoticed.
      ADD_FAILURE() << "accepted: " << fault;
    } catch (const engine::LoadError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("sounds/bad.wav: "), std::string::npos) << m;
      EXPECT_NE(m.find(fault), std::string::npos) << m;
    }
  }
}

TEST(AudioClipTest, SoundAssetsLoadFromTheFoldersAndAMissingOneIsSilentWithOneMessage) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.File("sounds"));
  testsupport::WriteFile(dir.File("sounds/audio_beep.wav"), wavfixture::SineWav(440, 0.25));
  testsupport::WriteFile(dir.File("sounds/audio_broken.wav"), "RIFF");
  auto engine = testsupport::MakeEngine();
  engine->assets().AddDir(dir.path());
  engine::RegisterAudio(*engine, true);

  auto beep = engine->assets().Get<AudioClip>("audio_beep");
  EXPECT_EQ(beep->name(), "audio_beep");
  EXPECT_DOUBLE_EQ(beep->length(), 0.25);

  testing::internal::CaptureStderr();
  auto missing = engine->assets().Get<AudioClip>("audio_nowhere");
  auto again = engine->assets().Get<AudioClip>("audio_nowhere");
  auto broken = engine->assets().Get<AudioClip>("audio_broken");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(missing->frames(), 0);
  EXPECT_EQ(broken->frames(), 0);
  EXPECT_EQ(missing, again);
  EXPECT_NE(err.find("sounds/audio_nowhere.wav: not found"), std::string::npos) << err;
  EXPECT_NE(err.find("audio_broken.wav: not a RIFF/WAVE file"), std::string::npos) << err;
  // Three requests fail but two lines appear: the second request for audio_nowhere returns the
  // same clip and does not report again.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

}  // namespace
