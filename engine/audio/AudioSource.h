// A sound player on an entity: one clip played from its start, paused, resumed
// or stopped, plus any number of overlapping one-shots. Volume, pitch and loop
// may change while it plays (loop off lets the current pass end). Its output
// group's gain comes from the scene's AudioMixer. Audio runs on real time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {

class Registry;
class AudioSystem;

class AudioSource : public Component {
 public:
  static constexpr int kOneShotReserve = 8;

  static void Register(Registry& r);

  // From the start of the clip; a clip already playing restarts.
  void Play();
  // The clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Overlaps whatever plays; volume is this source's times volumeScale.
  void PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale = 1);
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1);
  // The clip is playing: false while paused, once it ended, and for one-shots.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

  const AssetRef<AudioClip>& clip() const { return clip_; }
  // A new clip stops the one that plays.
  void SetClip(const AssetRef<AudioClip>& clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  bool playOnAwake() const { return playOnAwake_; }
  const std::string& outputGroup() const { return outputGroup_; }
  void SetOutputGroup(const std::string& group);

  // The gain handed to the device: volume times the group's gain.
  float EffectiveGain() const;
  // Called by the audio system when gains change and once a frame.
  void ApplyGain();
  void RetireEnded();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    VoiceId voice = 0;
    float scale = 1;
  };
  AudioDevice* device() const;

  AssetRef<AudioClip> clip_;
  float volume_ = 1;              // 0..1
  float pitch_ = 1;               // 1 plays at the recorded speed
  bool loop_ = false;
  bool playOnAwake_ = false;      // plays whenever the source becomes enabled
  std::string outputGroup_;       // "" : straight to the listener
  AudioSystem* system_ = nullptr; // null when the engine has no audio layer: the source keeps state, silently
  VoiceId voice_ = 0;             // the clip's voice; 0 when stopped
  bool paused_ = false;
  float groupGain_ = 1;           // cached for the current group, refreshed on mixer changes
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
