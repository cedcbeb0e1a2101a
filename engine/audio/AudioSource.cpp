/*
 * Turns the calls on one entity's source into device voices: a single voice for the clip and a
 * list of voices for one-shots. Settings live in fields, so they hold without a device, and are
 * pushed to the live voices when there is one. OnCreate has to come first, since it finds the
 * audio system and joins its list. From then on the system calls ApplyGain when a mixer changes,
 * and RetireEnded after each device update to drop the ids of ended voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace engine {

void AudioSource::Register(Registry& r) {
  r.Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip_)
      .Field("volume", &AudioSource::volume_)
      .Field("pitch", &AudioSource::pitch_)
      .Field("loop", &AudioSource::loop_)
      .Field("playOnAwake", &AudioSource::playOnAwake_)
      .Field("outputGroup", &AudioSource::outputGroup_)
      .Validate([](AudioSource& s) -> std::string {
        // Written as a negated range test so that NaN fails as well.
        if (!(s.volume_ >= 0 && s.volume_ <= 1)) return "volume must be in 0..1";
        if (!std::isfinite(s.pitch_)) return "pitch must be a number";
        return "";
      });
}

AudioDevice* AudioSource::device() const { return system_ ? &system_->device() : nullptr; }

void AudioSource::OnCreate() {
  oneShots_.reserve(kOneShotReserve);
  system_ = engine().GetSubsystem<AudioSystem>();
  if (system_) {
    system_->AddSource(this);
    // Play uses the cached group gain without looking it up, so it must be set before the first
    // sound starts.
    groupGain_ = system_->GroupGain(outputGroup_);
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  // Must run before system_ is cleared, because the device is reached through it.
  Stop();
  if (system_) system_->RemoveSource(this);
  system_ = nullptr;
}

float AudioSource::EffectiveGain() const { return volume_ * groupGain_; }

// Restarts only the clip's voice; one-shots already sounding are left alone. If the device refuses
// the clip, voice_ stays 0 and the source counts as stopped.
void AudioSource::Play() {
  AudioDevice* d = device();
  if (d && voice_) d->Stop(voice_);
  voice_ = 0;
  paused_ = false;
  if (d && clip_.ptr) voice_ = d->Play(clip_.ptr, EffectiveGain(), pitch_, loop_, VoiceKind::Play);
}

void AudioSource::Stop() {
  AudioDevice* d = device();
  if (d) {
    if (voice_) d->Stop(voice_);
    for (const OneShot& o : oneShots_) d->Stop(o.voice);
  }
  voice_ = 0;
  paused_ = false;
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (paused_) return;
  paused_ = true;
  if (AudioDevice* d = device()) {
    if (voice_) d->Pause(voice_);
    for (const OneShot& o : oneShots_) d->Pause(o.voice);
  }
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioDevice* d = device()) {
    if (voice_) d->Resume(voice_);
    for (const OneShot& o : oneShots_) d->Resume(o.voice);
  }
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale) { PlayOneShot(clip.ptr, volumeScale); }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  AudioDevice* d = device();
  if (!d || !clip) return;
  // Negative or non-finite scales become 0, but there is no upper limit, so a one-shot may be
  // louder than the source's own volume.
  const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
  const VoiceId v = d->Play(clip, EffectiveGain() * scale, pitch_, false, VoiceKind::OneShot);
  // The scale is kept beside the voice so that ApplyGain can work out this one-shot's gain again
  // later.
  if (v) oneShots_.push_back({v, scale});
}

bool AudioSource::isPlaying() const {
  AudioDevice* d = device();
  return d && voice_ && !paused_ && d->IsPlaying(voice_);
}

void AudioSource::SetClip(const AssetRef<AudioClip>& clip) {
  // Setting the clip that is already in place does not interrupt it.
  if (clip.ptr == clip_.ptr) return;
  if (AudioDevice* d = device(); d && voice_) d->Stop(voice_);
  voice_ = 0;
  clip_ = clip;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  ApplyGain();
}

void AudioSource::SetPitch(float pitch) {
  // Unlike the volume, which falls to 0, a non-finite pitch is ignored and the old one stays.
  if (!std::isfinite(pitch)) return;
  pitch_ = pitch;
  if (AudioDevice* d = device()) {
    if (voice_) d->SetPitch(voice_, pitch_);
    for (const OneShot& o : oneShots_) d->SetPitch(o.voice, pitch_);
  }
}

// Reaches only the clip's voice, as one-shots are started without looping.
void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioDevice* d = device(); d && voice_) d->SetLoop(voice_, loop_);
}

void AudioSource::SetOutputGroup(const std::string& group) {
  outputGroup_ = group;
  ApplyGain();
}

// Fetches the group gain again and then updates each voice: volume 0.5, group gain 0.1 and a
// one-shot scale of 2 give that one-shot 0.1.
void AudioSource::ApplyGain() {
  AudioDevice* d = device();
  if (!d) return;
  groupGain_ = system_->GroupGain(outputGroup_);
  if (voice_) d->SetGain(voice_, EffectiveGain());
  for (const OneShot& o : oneShots_) d->SetGain(o.voice, EffectiveGain() * o.scale);
}

// Tests IsAlive rather than IsPlaying, so paused voices keep their ids and can be resumed.
void AudioSource::RetireEnded() {
  AudioDevice* d = device();
  if (!d) return;
  if (voice_ && !d->IsAlive(voice_)) voice_ = 0;
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [d](const OneShot& o) { return !d->IsAlive(o.voice); }),
                  oneShots_.end());
}

}  // namespace engine
