/*
 * Converts mono 16-bit samples to and from the bytes of a WAV file, with the file functions as
 * thin layers over the in-memory ones. Encoding writes a fixed 44-byte header followed by the
 * samples, while decoding walks the chunks and so accepts extra ones before the data. Integers
 * pass through byte-wise little-endian helpers, which makes the result independent of the host's
 * byte order. Malformed input ends in a WavError that starts with the name or path given.
 */
#include "tools/synth/Wav.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace synth {

namespace {

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
// Does no bounds check: the caller must know that four bytes exist from at. The uint8_t cast keeps
// bytes of 0x80 and up from sign-extending over the higher bits.
uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}
uint16_t Get16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}

}  // namespace

std::string EncodeWav(const Wav& wav) {
  const uint32_t dataBytes = static_cast<uint32_t>(wav.samples.size() * 2);
  std::string s;
  s.reserve(44 + dataBytes);
  s += "RIFF";
  // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36. Three samples give 6 data
  // bytes and a size of 42.
  Put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);  // PCM
  Put16(s, 1);  // mono
  Put32(s, static_cast<uint32_t>(wav.sampleRate));
  Put32(s, static_cast<uint32_t>(wav.sampleRate) * 2);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, dataBytes);
  for (int16_t v : wav.samples) Put16(s, static_cast<uint16_t>(v));
  return s;
}

Wav DecodeWav(const std::string& b, const std::string& name) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    throw WavError(name + ": expected a RIFF WAVE file");
  }
  Wav wav;
  bool haveFormat = false;
  size_t at = 12;
  // A tail shorter than a chunk's 8-byte header ends the walk.
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = Get32(b, at + 4);
    const size_t body = at + 8;
    if (body + size > b.size()) throw WavError(name + ": chunk \"" + id + "\" runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) throw WavError(name + ": format chunk too short");
      if (Get16(b, body) != 1 || Get16(b, body + 2) != 1 || Get16(b, body + 14) != 16) {
        throw WavError(name + ": expected mono 16-bit PCM");
      }
      wav.sampleRate = static_cast<int>(Get32(b, body + 4));
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) throw WavError(name + ": data before the format chunk");
      wav.samples.resize(size / 2);
      for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<int16_t>(Get16(b, body + 2 * i));
      // The first data chunk ends the decoding, so chunks after it are not looked at.
      return wav;
    }
    // Chunks start on even offsets: one of 5 bytes with its body at 20 is followed by the next at
    // 26.
    at = body + size + (size & 1);
  }
  throw WavError(name + ": no data chunk");
}

void WriteWavFile(const std::string& path, const Wav& wav) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path());
  const fs::path temp = target.string() + ".part";
  {
    // The inner scope closes the stream before the rename below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const std::string bytes = EncodeWav(wav);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw WavError(path + ": cannot be written");
  }
  fs::rename(temp, target);
}

Wav ReadWavFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw WavError(path + ": cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return DecodeWav(s.str(), path);
}

}  // namespace synth
