// The real backend: OpenAL Soft on the system's default device, or on a
// loopback device that renders into memory (no sound card needed), which is
// how the pitch test hears what comes out. A fixed pool of sources: a call that
// finds none free plays nothing rather than stealing a voice.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class OpenAlDevice : public AudioDevice {
 public:
  static constexpr int kMaxVoices = 32;

  // Null with the reason in *error when there is no device (no sound card).
  static std::unique_ptr<OpenAlDevice> OpenDefault(std::string* error);
  // Stereo 32-bit float at the given rate; render with RenderSamples.
  static std::unique_ptr<OpenAlDevice> OpenLoopback(int sampleRate, std::string* error);
  ~OpenAlDevice() override;
  OpenAlDevice(const OpenAlDevice&) = delete;
  OpenAlDevice& operator=(const OpenAlDevice&) = delete;

  // Loopback only: mixes the next `frames` frames into out (2 floats a frame).
  void RenderSamples(float* out, int frames);

  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch, bool loop, VoiceKind kind) override;
  void Stop(VoiceId v) override;
  void Pause(VoiceId v) override;
  void Resume(VoiceId v) override;
  void SetGain(VoiceId v, float gain) override;
  void SetPitch(VoiceId v, float pitch) override;
  void SetLoop(VoiceId v, bool loop) override;
  bool IsPlaying(VoiceId v) const override;
  bool IsAlive(VoiceId v) const override;
  void SetListenerGain(float gain) override;
  void Update(double realDelta) override;
  const char* name() const override { return loopback_ ? "OpenAL loopback" : "OpenAL"; }

 private:
  OpenAlDevice() = default;
  bool Init(void* device, bool loopback, std::string* error);
  void MakeCurrent() const;
  struct Slot {
    unsigned source = 0;
    VoiceId id = 0;  // 0: free
  };
  Slot* Find(VoiceId v);
  const Slot* Find(VoiceId v) const;
  unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
  void Release(Slot& s);

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  bool loopback_ = false;
  void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
  std::vector<Slot> slots_;
  struct Buffer {
    std::shared_ptr<const AudioClip> clip;  // kept alive while the buffer may play
    unsigned buffer = 0;
  };
  std::map<const AudioClip*, Buffer> buffers_;
  VoiceId nextId_ = 1;
};

}  // namespace engine
