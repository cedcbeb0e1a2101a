/*
 * Simulates voices without output: Play adds an entry to voices_, Update moves its position along,
 * and the entry goes when it is stopped or reaches its end. The setters act only on live voices
 * and ignore unknown ids. Changes are noted with the device's own clock, which only Update
 * advances, so calls between two updates carry the same time.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

const std::string& NullAudioDevice::Record::clipName() const {
  // Static, so that a reference can be returned for records without a clip.
  static const std::string none;
  return clip ? clip->name() : none;
}

VoiceId NullAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch, bool loop,
                              VoiceKind kind) {
  if (!clip) return 0;
  Voice v;
  v.clip = clip;
  v.gain = gain;
  v.pitch = pitch;
  v.loop = loop;
  // An empty clip or a full device is recorded as asked but plays nothing, as on OpenAL.
  const bool plays = clip->frames() > 0 && voices_.size() < static_cast<size_t>(kMaxVoices);
  // Only a voice that starts uses up an id; a refused call is recorded with voice 0.
  v.id = plays ? nextId_++ : 0;
  // Must come before the move below, which would leave v without its clip.
  Note(kind == VoiceKind::Play ? Call::Play : Call::OneShot, v);
  if (plays) voices_.push_back(std::move(v));
  return plays ? voices_.back().id : 0;
}

NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void NullAudioDevice::Note(Call c, const Voice& v) {
  // Once the record is full only the noting stops; voices go on changing state as before.
  if (recordsFull()) return;
  records_.push_back({c, v.clip, v.gain, v.pitch, v.loop, time_, v.id});
}

void NullAudioDevice::Stop(VoiceId id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  // Noted before the erase, while the iterator still refers to the voice.
  Note(Call::Stop, *it);
  voices_.erase(it);
}

void NullAudioDevice::Pause(VoiceId id) {
  if (Voice* v = Find(id); v && !v->paused) {
    v->paused = true;
    Note(Call::Pause, *v);
  }
}

void NullAudioDevice::Resume(VoiceId id) {
  if (Voice* v = Find(id); v && v->paused) {
    v->paused = false;
    Note(Call::Resume, *v);
  }
}

void NullAudioDevice::SetGain(VoiceId id, float gain) {
  // Setting the same gain again leaves no record, so a refresh over all sources notes only real
  // changes.
  if (Voice* v = Find(id); v && v->gain != gain) {
    v->gain = gain;
    Note(Call::Gain, *v);
  }
}

void NullAudioDevice::SetPitch(VoiceId id, float pitch) {
  if (Voice* v = Find(id); v && v->pitch != pitch) {
    v->pitch = pitch;
    Note(Call::Pitch, *v);
  }
}

void NullAudioDevice::SetLoop(VoiceId id, bool loop) {
  if (Voice* v = Find(id); v && v->loop != loop) {
    v->loop = loop;
    Note(Call::Loop, *v);
  }
}

bool NullAudioDevice::IsPlaying(VoiceId id) const {
  const Voice* v = Find(id);
  return v && !v->paused;
}

bool NullAudioDevice::IsAlive(VoiceId id) const { return Find(id) != nullptr; }

double NullAudioDevice::Position(VoiceId id) const {
  const Voice* v = Find(id);
  return v ? v->position : 0.0;
}

void NullAudioDevice::SetListenerGain(float gain) {
  if (gain == listenerGain_) return;
  listenerGain_ = gain;
  // Added directly rather than through Note, which needs a voice to describe.
  if (!recordsFull()) records_.push_back({Call::ListenerGain, nullptr, gain, 0, false, time_, 0});
}

void NullAudioDevice::Update(double realDelta) {
  if (realDelta > 0) time_ += realDelta;
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    // At pitch 2 a step of 0.5 s moves 1.0 s into the clip. A negative pitch counts as 0, so the
    // voice stands still and does not reach its end.
    if (!v.paused && realDelta > 0) v.position += realDelta * std::max(0.0f, v.pitch);
    const double length = v.clip->length();
    if (v.position >= length) {
      if (v.loop) {
        // Keeps the overshoot, even over several passes: position 2.5 in a clip of 1.0 s becomes
        // 0.5.
        v.position = std::fmod(v.position, length);
      } else {
        Note(Call::Ended, v);
        voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
        // The next voice has moved into index i, so i must not be advanced.
        continue;
      }
    }
    ++i;
  }
}

std::vector<NullAudioDevice::Record> NullAudioDevice::Calls(Call c) const {
  std::vector<Record> out;
  for (const Record& r : records_)
    if (r.call == c) out.push_back(r);
  return out;
}

}  // namespace engine
