// A sound in memory: 16-bit PCM samples, mono or stereo, loaded from a WAV file
// (asset kind "sound": sounds/NAME.wav in the asset folders) or made in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {

class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

  // Reads a RIFF/WAVE file: PCM of 8, 16, 24 or 32 bits or 32-bit float, one or
  // two channels. Throws LoadError naming the file and what is wrong with it.
  static AudioClip FromWavFile(const std::string& path, const std::string& name);
  static AudioClip FromWavBytes(const std::string& bytes, const std::string& name, const std::string& fileName);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  const std::vector<int16_t>& samples() const { return samples_; }  // interleaved
  int64_t frames() const { return channels_ > 0 ? static_cast<int64_t>(samples_.size()) / channels_ : 0; }
  double length() const;  // seconds at pitch 1; 0 for an empty (silent) clip

 private:
  std::string name_;
  int sampleRate_ = 44100;
  int channels_ = 1;
  std::vector<int16_t> samples_;
};

template <>
struct AssetTraits<AudioClip> {
  static constexpr const char* kind = "sound";
};

// Registers the "sound" kind. A missing or unreadable file is reported once on
// stderr and loads as a silent clip, so a scene never fails over a sound.
void RegisterAudioClips(Assets& assets);

}  // namespace engine
