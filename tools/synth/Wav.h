// Mono 16-bit PCM WAV files: what the renderer writes and what the measuring
// mode and the tests read back.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

class WavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Wav {
  int sampleRate = 44100;
  std::vector<int16_t> samples;
};

std::string EncodeWav(const Wav& wav);
// Throws WavError unless the data is a mono 16-bit PCM WAV.
Wav DecodeWav(const std::string& bytes, const std::string& name);

// Writes beside the target and renames, so a failed run never leaves a
// half-written file that a later build would take as up to date.
void WriteWavFile(const std::string& path, const Wav& wav);
Wav ReadWavFile(const std::string& path);

}  // namespace synth
