// The looping engine sound of one plane (the player's, each AI slot's): one
// audio source, its clip chosen from nine by the plane's specifics, its pitch
// raised or lowered with the player's boost, slowdown and heading, and a
// fade-out on real time, so a lost plane's engine dies away even while paused.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Registry;
}  // namespace engine

namespace game {

class PlaneEngineSound : public engine::Component {
 public:
  enum class planeEngineSoundId {
    propeller = 0,
    propellerHigherPitch = 1,
    propellerLowerPitch = 2,
    jet = 3,
    jetLowerPitch = 4,
    jetInSpace = 5,
    wind = 6,
    ufo = 7,
    helicopter = 8,
  };
  using Clip = engine::AssetRef<engine::AudioClip>;
  struct PlaneEngineSoundClip {
    Clip planePropeller;
    Clip planePropellerHigherPitch;
    Clip planePropellerLowerPitch;
    Clip planeJet;
    Clip planeJetLowerPitch;
    Clip planeJetSpace;
    Clip planeWind;
    Clip planeUfo;
    Clip planeHelicopter;
  };

  static void Register(engine::Registry& r);

  PlaneEngineSoundClip engineSound;        // all nine set, checked when the scene loads
  float fadeOutTimeScaleMultiplier = 0.5f;  // > 0; the fade ends within 1 / this real seconds
  float defaultPlaneEngineSoundVolume = 1;  // the source's volume at creation
  float defaultPlaneEngineSoundPitch = 1;   // the source's pitch at creation
  float boostModifier = 0;                  // pitch offsets, added to the default pitch
  float slowdownModifier = 0;
  float dopplerModifier = 0;
  float lastRealTimeSinceStartup = 0;  // real time at which the running fade began
  float unscaledDeltaTime = 0;         // real seconds since the fade began
  engine::Handle<engine::AudioSource> audioSource;  // on this entity, found on creation
  float angle = 0;                                  // the last heading folded into 0..180 degrees
  engine::RoutineHandle lastStartedRoutine;         // the fade in progress, if any

  void OnCreate() override;

  bool isPlaying() const;
  // Any value outside the nine leaves the clip as it is.
  void LoadPlaneEngineSoundClip(planeEngineSoundId trackId);
  void Play();
  void CancelFadeOut();
  void Pause();
  // A fade already running is stopped first: two would fight over the volume,
  // and the orphan would silence the source after a later Play.
  void FadeOut();
  void RestoreVolume();
  void UpdatePitch();
  void SetBoostPitchModifier(float boost);
  void SetSlowdownPitchModifier(float slowdown);
  void SetDopplerPitchModifier(float eulerAngle);
  static float NormaliseAngle(float value);

 private:
  engine::Routine FadeOutCoroutine();
};

}  // namespace game
