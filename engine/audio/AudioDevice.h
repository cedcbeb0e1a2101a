// Where sound goes: a backend plays voices (one clip each, with gain, pitch and
// loop) and mixes them under one listener gain. OpenAlDevice is the real one;
// NullAudioDevice keeps the same state machine silently and records the calls.
// Voices run on real time: the time scale never reaches the device.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

// 0 is no voice. A voice id is never reused within a device's life.
using VoiceId = uint64_t;

// Which call of an AudioSource made a voice, for the record of the null device.
enum class VoiceKind { Play, OneShot };

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Starts the clip at once from its start; 0 when it cannot play (no free
  // voice, empty clip: nothing happens then).
  virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch, bool loop,
                       VoiceKind kind) = 0;
  virtual void Stop(VoiceId v) = 0;
  virtual void Pause(VoiceId v) = 0;
  virtual void Resume(VoiceId v) = 0;
  virtual void SetGain(VoiceId v, float gain) = 0;
  virtual void SetPitch(VoiceId v, float pitch) = 0;
  // Off while playing lets the current pass end.
  virtual void SetLoop(VoiceId v, bool loop) = 0;
  // Playing and not paused; false once the voice ended or was stopped.
  virtual bool IsPlaying(VoiceId v) const = 0;
  // Started and not yet ended or stopped (playing or paused).
  virtual bool IsAlive(VoiceId v) const = 0;
  virtual void SetListenerGain(float gain) = 0;
  // Once a frame with the real seconds since the last call: retires ended voices.
  virtual void Update(double realDelta) = 0;
  virtual const char* name() const = 0;
};

}  // namespace engine
