// The looping background track of a scene (one for the menu, one for the
// game), with the player's own persisted music switch. It pauses at once or
// fades out on real time, so a fade also ends while the game is paused.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Registry;
}  // namespace engine

namespace game {

class SoundAmbience : public engine::Component {
 public:
  enum class ambienceId { menu = 0, game = 1 };
  struct ambienceTrack {
    engine::AssetRef<engine::AudioClip> menu;
    engine::AssetRef<engine::AudioClip> game;
  };

  static void Register(engine::Registry& r);

  static inline bool gameAmbience = true;  // the music switch, shared by both scenes
  ambienceTrack soundTrack;
  float fadeOutTimeScaleMultiplier = 1;  // fade speed: the factor grows by this per real second
  float defaultAmbienceVolume = 1;       // the source's volume at creation
  float lastRealTimeSinceStartup = 0;    // real time at which the running fade began
  float unscaledDeltaTime = 0;           // real seconds since the fade began
  engine::Handle<engine::AudioSource> audioSource;
  engine::RoutineHandle lastStartedRoutine;  // the fade in progress, if any

  static constexpr const char* prefKey = "pref_ambience";

  void OnCreate() override;

  void SetAmbienceState(bool ambienceSetState);
  void LoadAmbienceTrack(ambienceId trackId);
  // Plays the track; a fade still running is cancelled first, so the track
  // does not fall silent a moment after it was started again.
  void Play();
  void Pause();
  // Starts the fade-out; a fade already running is stopped first (the new one
  // carries on from the volume reached).
  void FadeOut();
  void CancelFadeOut();
  bool isPlaying() const;
  bool fading() const;

 private:
  void RestoreVolume();
  void StopFade();
  engine::Routine FadeOutCoroutine();
};

}  // namespace game
