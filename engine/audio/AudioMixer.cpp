/*
 * Turns decibel parameters on a tree of named groups into linear gains. Loaded data goes through
 * Check, which enforces the parent-first order that GroupGain's walk towards the root relies on.
 * While enabled, the mixer is listed with the audio system: SetFloat stores a value and asks the
 * system to refresh its sources, and that refresh comes back through GroupGain for the new number.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace engine {

void AudioMixer::Register(Registry& r) {
  r.RegisterRecord<AudioMixerGroup>("AudioMixerGroup")
      .Field("name", &AudioMixerGroup::name)
      .Field("parent", &AudioMixerGroup::parent);
  r.RegisterRecord<AudioMixerParameter>("AudioMixerParameter")
      .Field("name", &AudioMixerParameter::name)
      .Field("group", &AudioMixerParameter::group)
      .Field("value", &AudioMixerParameter::value);
  r.Register<AudioMixer>("AudioMixer")
      .Field("groups", &AudioMixer::groups)
      .Field("parameters", &AudioMixer::parameters)
      .Validate([](AudioMixer& m) { return m.Check(); });
}

// Returns the first problem found as a message, or an empty string when the data is valid.
std::string AudioMixer::Check() const {
  for (size_t i = 0; i < groups.size(); ++i) {
    const AudioMixerGroup& g = groups[i];
    if (g.name.empty()) return "groups/" + std::to_string(i) + ": a group needs a name";
    bool parentSeen = g.parent.empty();
    // Only earlier groups are searched, so a group that names itself or a later group as its
    // parent is refused and no cycle can form.
    for (size_t j = 0; j < i; ++j) {
      if (groups[j].name == g.name) return "group '" + g.name + "' is declared twice";
      if (groups[j].name == g.parent) parentSeen = true;
    }
    if (!parentSeen) return "group '" + g.name + "': parent '" + g.parent + "' must be a group declared before it";
  }
  for (size_t i = 0; i < parameters.size(); ++i) {
    const AudioMixerParameter& p = parameters[i];
    if (p.name.empty()) return "parameters/" + std::to_string(i) + ": a parameter needs a name";
    if (!HasGroup(p.group)) return "parameter '" + p.name + "': no group '" + p.group + "'";
    // Only finiteness is checked here; a loaded value outside -80..20 passes and is limited later
    // by DecibelsToGain.
    if (!std::isfinite(p.value)) return "parameter '" + p.name + "': value must be a number of decibels";
    for (size_t j = 0; j < i; ++j)
      if (parameters[j].name == p.name) return "parameter '" + p.name + "' is declared twice";
  }
  return "";
}

float AudioMixer::DecibelsToGain(float decibels) {
  if (!(decibels > kSilentDecibels)) return 0;  // NaN counts as silence too
  // 0 dB gives 1, -20 dB gives 0.1, and anything above 20 dB is held at a gain of 10.
  return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
  for (AudioMixerParameter& p : parameters)
    if (p.name == parameter) {
      // Non-finite input is handled apart because std::clamp would pass NaN through.
      const float v = std::isfinite(decibels) ? std::clamp(decibels, kSilentDecibels, kMaxDecibels) : kSilentDecibels;
      if (p.value == v) return true;
      p.value = v;
      // While the mixer is disabled there is no system to tell; the stored value takes effect when
      // OnEnable adds the mixer, which refreshes the gains.
      if (system_) system_->RefreshGains();
      return true;
    }
  return false;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
  for (const AudioMixerParameter& p : parameters)
    if (p.name == parameter) {
      decibels = p.value;
      return true;
    }
  return false;
}

bool AudioMixer::HasGroup(const std::string& group) const {
  return std::any_of(groups.begin(), groups.end(), [&](const AudioMixerGroup& g) { return g.name == group; });
}

// Multiplies the parameters of the group and of each ancestor: -20 dB on a child and -20 dB on its
// parent give 0.1 * 0.1 = 0.01.
float AudioMixer::GroupGain(const std::string& group) const {
  float gain = 1;
  const std::string* name = &group;
  // Parents are declared before their children, so this walk ends.
  for (size_t guard = 0; guard <= groups.size() && !name->empty(); ++guard) {
    const AudioMixerGroup* g = nullptr;
    for (const AudioMixerGroup& c : groups)
      if (c.name == *name) g = &c;
    if (!g) break;
    for (const AudioMixerParameter& p : parameters)
      if (p.group == g->name) gain *= DecibelsToGain(p.value);
    name = &g->parent;
  }
  return gain;
}

void AudioMixer::OnEnable() {
  system_ = engine().GetSubsystem<AudioSystem>();
  if (system_) system_->AddMixer(this);
}

void AudioMixer::OnDisable() {
  if (system_) system_->RemoveMixer(this);
  system_ = nullptr;
}

}  // namespace engine
