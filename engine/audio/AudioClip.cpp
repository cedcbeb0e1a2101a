/*
 * Decodes WAV bytes into interleaved 16-bit samples and plugs that decoder into the asset store. A
 * load runs from the registered "sound" loader through FromWavFile, which reads the whole file
 * into a string, to FromWavBytes, which walks the chunks, checks the format and converts each
 * sample. Problems travel as LoadError: a direct caller sees the exception, while the asset loader
 * catches it, logs it and hands back an empty clip.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

// A frame is one sample per channel, so 88200 stereo samples are 44100 frames and last 1.0 s at
// 44100 Hz.
double AudioClip::length() const {
  return sampleRate_ > 0 ? static_cast<double>(frames()) / static_cast<double>(sampleRate_) : 0.0;
}

namespace {

// Each byte goes through uint8_t first: where char is signed, a byte such as 0xFF would otherwise
// spread its sign over the higher bits. The caller must ensure that four bytes exist from that
// offset.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Maps 1.0 to 32767, -1.0 to -32767 and 0.5 to 16384 (16383.5 rounds away from zero). The limits
// must come before the cast, because converting an out-of-range double to int16_t is undefined.
int16_t Clamp16(double v) {
  v = std::round(v * 32767.0);
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return static_cast<int16_t>(v);
}

}  // namespace

AudioClip AudioClip::FromWavBytes(const std::string& b, const std::string& name, const std::string& file) {
  // Throws on every call, so the code after a check can rely on that check having passed.
  auto fail = [&](const std::string& what) -> void { throw LoadError(file + ": " + what); };
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) fail("not a RIFF/WAVE file");
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFmt = false;
  const char* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const size_t size = U32(b, at + 4);
    const size_t body = at + 8;
    // The loop condition keeps body within the buffer, so this subtraction cannot wrap, whatever
    // size the chunk claims.
    if (size > b.size() - body) {
      if (id != "data") fail("chunk '" + id + "' runs past the end of the file");
    }
    if (id == "fmt ") {
      if (size < 16) fail("'fmt ' chunk too short");
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = U32(b, body + 4);
      bits = U16(b, body + 14);
      if (format == 0xFFFE && size >= 26) format = U16(b, body + 24);  // extensible: the sub-format's tag
      haveFmt = true;
    } else if (id == "data") {
      data = b.data() + body;
      dataSize = std::min(size, b.size() - body);  // a truncated last chunk plays what is there
      break;
    }
    // Chunks are padded to an even length: a body of 5 bytes moves the walk on by 6.
    at = body + size + (size & 1);
  }
  // The walk stops at the first 'data' chunk, so a 'fmt ' chunk placed after it is not read and
  // ends in this error too.
  if (!haveFmt) fail("no 'fmt ' chunk");
  if (!data) fail("no 'data' chunk");
  if (channels != 1 && channels != 2) fail("expected 1 or 2 channels, got " + std::to_string(channels));
  if (rate < 1000 || rate > 384000) fail("unusable sample rate " + std::to_string(rate));
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && bits == 32;
  if (!pcm && !flt)
    fail("expected PCM of 8/16/24/32 bits or 32-bit float, got format " + std::to_string(format) + " with " +
         std::to_string(bits) + " bits");
  const size_t bytesPer = bits / 8u;
  // Rounds down to whole frames: 10 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
  // The format checks above keep both divisors nonzero.
  const size_t count = dataSize / bytesPer / channels * channels;
  std::vector<int16_t> out(count);
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  for (size_t i = 0; i < count; ++i, p += bytesPer) {
    if (flt) {
      float f;
      // Copied rather than read through a float pointer, since the sample data may not be aligned
      // for float.
      std::memcpy(&f, p, 4);
      out[i] = Clamp16(std::isfinite(f) ? f : 0.0);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      out[i] = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    } else {
      // Little-endian signed: the top two bytes are the 16-bit sample.
      out[i] = static_cast<int16_t>(static_cast<uint16_t>(p[bytesPer - 2] | p[bytesPer - 1] << 8));
    }
  }
  return AudioClip(name, static_cast<int>(rate), channels, std::move(out));
}

AudioClip AudioClip::FromWavFile(const std::string& path, const std::string& name) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw LoadError(path + ": cannot read the file");
  std::ostringstream ss;
  ss << f.rdbuf();
  return FromWavBytes(ss.str(), name, path);
}

void RegisterAudioClips(Assets& assets) {
  // The loader holds the asset store by reference, so the store must outlive it.
  assets.RegisterKind(AssetTraits<AudioClip>::kind, [&assets](const std::string& name) -> std::shared_ptr<const void> {
    const std::string relative = "sounds/" + name + ".wav";
    const std::string path = assets.FindFile(relative);
    try {
      if (path.empty()) throw LoadError(relative + ": not found in the asset folders");
      return std::make_shared<const AudioClip>(AudioClip::FromWavFile(path, name));
    } catch (const LoadError& e) {
      // Cached like any asset, so each bad sound is reported once.
      LogError(std::string(e.what()) + "; sound '" + name + "' stays silent");
      return std::make_shared<const AudioClip>(AudioClip(name, 44100, 1, {}));
    }
  });
}

}  // namespace engine
