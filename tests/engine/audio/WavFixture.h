// Small WAV files made in the test, so the audio tests need no shipped clips.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wavfixture {

inline void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void Put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}

// A RIFF/WAVE file around the given sample bytes.
inline std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
  std::string b = "RIFF";
  Put32(b, static_cast<uint32_t>(36 + data.size()));
  b += "WAVEfmt ";
  Put32(b, 16);
  Put16(b, format);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * channels * bits / 8);
  Put16(b, static_cast<uint16_t>(channels * bits / 8));
  Put16(b, bits);
  b += "data";
  Put32(b, static_cast<uint32_t>(data.size()));
  return b + data;
}

// Mono 16-bit sine of the given frequency and length.
inline std::string SineWav(double hz, double seconds, uint32_t rate = 44100, double amplitude = 0.5) {
  std::string data;
  const auto n = static_cast<size_t>(std::lround(seconds * rate));
  for (size_t i = 0; i < n; ++i) {
    const double v = amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate);
    Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
  }
  return Wav(1, 1, rate, 16, data);
}

}  // namespace wavfixture
