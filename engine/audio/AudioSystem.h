// The audio layer in the frame: owns the device, knows every source and mixer,
// keeps the device's clock on real time (the time scale never slows sound) and
// holds the listener volume. Found with engine.GetSubsystem<engine::AudioSystem>().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"

namespace engine {

class AudioSource;
class AudioMixer;

class AudioSystem : public Subsystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioDevice> device);
  ~AudioSystem() override;

  AudioDevice& device() { return *device_; }
  // The device as the given backend, or null (tests: the null device's record).
  template <class T>
  T* deviceAs() {
    return dynamic_cast<T*>(device_.get());
  }

  // The global listener volume, 0..1.
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);

  // Gain of the group in the first enabled mixer that has it; 1 when none has.
  float GroupGain(const std::string& group) const;
  // Recomputes every source's gain (a mixer changed).
  void RefreshGains();

  void AddSource(AudioSource* s);
  void RemoveSource(AudioSource* s);
  void AddMixer(AudioMixer* m);
  void RemoveMixer(AudioMixer* m);

  void OnPollInput(Engine& engine) override;

 private:
  std::unique_ptr<AudioDevice> device_;
  float listenerVolume_ = 1;
  double lastRealTime_ = 0;
  std::vector<Handle<AudioSource>> sources_;
  std::vector<Handle<AudioMixer>> mixers_;
};

class Engine;
// Registers AudioSource, AudioMixer and the "sound" asset kind, and adds the
// audio system: the null device when headless, else OpenAL, or the null device
// with one message on stderr when no sound device opens.
AudioSystem* RegisterAudio(Engine& engine, bool headless);

}  // namespace engine
