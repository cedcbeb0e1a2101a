/*
 * Checks that WAV data survives a write and a read, and that the decoder refuses other input with
 * an error naming the file. The byte edits rely on the encoder's layout: a 12-byte RIFF header, a
 * 24-byte format chunk, then the data chunk at offset 36.
 */
#include "tools/synth/Wav.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace {

// Includes both ends of the 16-bit range, where a sign or scaling mistake would show.
synth::Wav Sample() {
  synth::Wav w;
  w.sampleRate = 22050;
  w.samples = {0, 1, -1, 32767, -32768, 1234};
  return w;
}

TEST(WavTest, WrittenFileReadsBackAndSkipsUnknownChunks) {
  testsupport::TempDir dir;
  // The "nested" folder does not exist yet, so writing has to create it.
  const std::string path = dir.File("nested/out.wav");
  synth::WriteWavFile(path, Sample());
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  const synth::Wav back = synth::ReadWavFile(path);
  EXPECT_EQ(back.sampleRate, 22050);
  EXPECT_EQ(back.samples, Sample().samples);

  // Other tools put a LIST chunk between the format and the data.
  std::string bytes = synth::EncodeWav(Sample());
  // The explicit length 12 keeps the embedded zero bytes. The chunk declares 3 bytes, and the last
  // zero pads it to an even size.
  bytes.insert(36, std::string("LIST\x03\0\0\0abc\0", 12));
  EXPECT_EQ(synth::DecodeWav(bytes, "list.wav").samples, Sample().samples);
}

TEST(WavTest, RejectsWhatIsNotMono16BitPcm) {
  const std::string good = synth::EncodeWav(Sample());
  std::string stereo = good;
  // Byte 22 is the low byte of the channel count.
  stereo[22] = 2;
  std::string truncated = good.substr(0, good.size() - 4);
  const std::pair<std::string, const char*> cases[] = {
      {"not a wav at all", "RIFF WAVE"},
      {stereo, "mono 16-bit PCM"},
      {truncated, "past the end"},
      {good.substr(0, 36), "no data chunk"},
  };
  for (const auto& [bytes, expected] : cases) {
    try {
      synth::DecodeWav(bytes, "bad.wav");
      ADD_FAILURE() << expected;
    } catch (const synth::WavError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("bad.wav: ", 0), 0u);
    }
  }
}

}  // namespace
