// The silent backend: headless runs, tests, and machines without a sound card.
// It plays nothing but keeps time like a real device (a clip ends after its
// length divided by its pitch of real time) and records every call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
 public:
  enum class Call { Play, OneShot, Stop, Pause, Resume, Gain, Pitch, Loop, Ended, ListenerGain };
  struct Record {
    Call call = Call::Play;
    std::shared_ptr<const AudioClip> clip;  // null for the listener; shared, so recording never copies a name
    float volume = 0;    // gain of the voice at the call (the listener's for ListenerGain)
    float pitch = 0;
    bool loop = false;
    double time = 0;     // the device's real time of the call
    VoiceId voice = 0;
    const std::string& clipName() const;
  };

  static constexpr int kMaxVoices = 64;
  // A long headless run keeps the first calls only, so the record stays bounded.
  static constexpr size_t kMaxRecords = 1 << 16;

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
  const char* name() const override { return "null"; }

  const std::vector<Record>& records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  bool recordsFull() const { return records_.size() >= kMaxRecords; }
  // Records of one kind of call, in order.
  std::vector<Record> Calls(Call c) const;
  float listenerGain() const { return listenerGain_; }
  double time() const { return time_; }
  int liveVoices() const { return static_cast<int>(voices_.size()); }
  // Seconds into the clip of a live voice (0 otherwise).
  double Position(VoiceId v) const;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    float gain = 1, pitch = 1;
    bool loop = false, paused = false;
    double position = 0;  // seconds into the clip
  };
  Voice* Find(VoiceId v);
  const Voice* Find(VoiceId v) const;
  void Note(Call c, const Voice& v);

  std::vector<Voice> voices_;
  std::vector<Record> records_;
  VoiceId nextId_ = 1;
  float listenerGain_ = 1;
  double time_ = 0;
};

}  // namespace engine
