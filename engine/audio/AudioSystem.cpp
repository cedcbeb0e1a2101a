/*
 * Joins the device to the sources and mixers of the scene. Sources and mixers add and remove
 * themselves through their component callbacks, and each change of the mixer list makes the
 * sources recompute their gains. Once per poll the device is moved on by the real time passed, and
 * then the sources drop their ended voices. RegisterAudio sets all this up and chooses the
 * backend.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
  // device_ is thus set from here on, which lets the other methods use it without a check.
  if (!device_) device_ = std::make_unique<NullAudioDevice>();
  sources_.reserve(64);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  device_->SetListenerGain(listenerVolume_);
}

// Mixers are searched in the order they were added; when two have a group of the same name, the
// earlier one decides.
float AudioSystem::GroupGain(const std::string& group) const {
  if (group.empty()) return 1;
  for (const auto& h : mixers_)
    if (const AudioMixer* m = h.Get(); m && m->HasGroup(group)) return m->GroupGain(group);
  return 1;
}

void AudioSystem::RefreshGains() {
  for (size_t i = 0; i < sources_.size(); ++i)
    if (AudioSource* s = sources_[i].Get()) s->ApplyGain();
}

void AudioSystem::AddSource(AudioSource* s) { sources_.emplace_back(s); }

void AudioSystem::RemoveSource(AudioSource* s) {
  // Also sweeps out handles whose object is gone.
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                [s](const Handle<AudioSource>& h) { return !h || h.Get() == s; }),
                 sources_.end());
}

void AudioSystem::AddMixer(AudioMixer* m) {
  mixers_.emplace_back(m);
  RefreshGains();
}

void AudioSystem::RemoveMixer(AudioMixer* m) {
  mixers_.erase(std::remove_if(mixers_.begin(), mixers_.end(),
                               [m](const Handle<AudioMixer>& h) { return !h || h.Get() == m; }),
                mixers_.end());
  // Has to follow the erase, or GroupGain would still find the leaving mixer and the sources would
  // keep its gain.
  RefreshGains();
}

void AudioSystem::OnPollInput(Engine& engine) {
  // The device's clock is real time: sound keeps playing at time scale 0.
  const double now = engine.time().realTime;
  // A clock that went backwards counts as no time passed. With 2.0 s stored and 2.5 s now, the
  // device moves on by 0.5 s.
  device_->Update(std::max(0.0, now - lastRealTime_));
  lastRealTime_ = now;
  // Runs after the device update, so a voice that ended in this step is forgotten in the same
  // frame.
  for (size_t i = 0; i < sources_.size(); ++i)
    if (AudioSource* s = sources_[i].Get()) s->RetireEnded();
}

AudioSystem* RegisterAudio(Engine& engine, bool headless) {
  AudioSource::Register(engine.registry());
  AudioMixer::Register(engine.registry());
  RegisterAudioClips(engine.assets());
  std::unique_ptr<AudioDevice> device;
  if (!headless) {
    std::string error;
    device = OpenAlDevice::OpenDefault(&error);
    if (!device) LogError("audio: " + error + "; sound is off");
  }
  if (!device) device = std::make_unique<NullAudioDevice>();
  // The engine takes ownership of the system.
  return engine.AddSubsystem(std::make_unique<AudioSystem>(std::move(device)));
}

}  // namespace engine
