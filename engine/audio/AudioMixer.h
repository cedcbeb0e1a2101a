// Output groups and their volume controls. A scene puts one mixer on an entity;
// sources name their group ("outputGroup": "World"), and named parameters in
// decibels (-80 is silence, 0 unity) set a group's gain. A group's gain is its
// parameters' product times its parent's, so muting "World" mutes its children.
//   "groups": [{"name": "World"}, {"name": "Engines", "parent": "World"}],
//   "parameters": [{"name": "WorldVolume", "group": "World", "value": 0}]
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Registry;
class AudioSystem;

struct AudioMixerGroup {
  std::string name;
  std::string parent;  // "" : the root; must be declared before this group
};

struct AudioMixerParameter {
  std::string name;
  std::string group;  // a group of this mixer
  float value = 0;    // decibels
};

class AudioMixer : public Component {
 public:
  static constexpr float kSilentDecibels = -80;
  static constexpr float kMaxDecibels = 20;

  static void Register(Registry& r);
  // 0 at or below -80 dB, else 10^(dB/20).
  static float DecibelsToGain(float decibels);

  // False (and nothing changes) when the mixer has no such parameter.
  bool SetFloat(const std::string& parameter, float decibels);
  bool GetFloat(const std::string& parameter, float& decibels) const;
  bool HasGroup(const std::string& group) const;
  // Gain of the group and its ancestors; 1 for a group this mixer lacks.
  float GroupGain(const std::string& group) const;

  void OnEnable() override;
  void OnDisable() override;

  // Written by the loader (and by tests that build a mixer in code).
  std::vector<AudioMixerGroup> groups;
  std::vector<AudioMixerParameter> parameters;

 private:
  std::string Check() const;
  AudioSystem* system_ = nullptr;
};

}  // namespace engine
