// The one way the game plays its sound effects (fire and forget, on one shared
// source), the master sound switch, the silencing of the world sounds during a
// pause, and the way to the ambience, the danger alert and the engine sounds of
// the player's plane and of the AI planes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/sound/PlaneEngineSound.h"
#include "game/sound/SoundAmbience.h"

namespace engine {
class AudioMixer;
class AudioSource;
class Registry;
}  // namespace engine

namespace game {

class AIPlane;
class GameManager;
class SoundAlert;

class SoundManager : public engine::Component {
 public:
  enum class soundId {
    collectableItem = 0,
    parachute = 1,
    crash = 2,
    partImpact = 3,
    partImpactWater = 4,
    reactiveObjBreak = 5,
    bulletFire = 6,
    bulletFireTank = 7,
    bulletFireOpponent = 8,
    bulletAirExplo = 9,
    missileFire = 10,
    missileImpact = 11,
    hit = 12,
    gameBegin = 13,
    indicator = 14,
    indicatorBoss = 15,
    indicatorDown = 16,
    indicatorAlert = 17,
    levelUp = 18,
    screenshot = 19,
    planeSelect = 20,
    planePurchase = 21,
    guiClick = 22,
    guiPop = 23,
    guiSwoosh = 24,
  };
  static constexpr int soundIdCount = 25;
  static const char* SoundIdName(soundId id);  // "" outside the 25 values

  using Clip = engine::AssetRef<engine::AudioClip>;
  // MinDelay: seconds of real time a limited effect waits before it may start
  // again; LastPlayed: the real time it last started.
  struct soundGroupPlayer {
    Clip collectableItem;
    Clip parachute;
    float parachuteMinDelay = 0.1f;
    float parachuteLastPlayed = 0;
    Clip crash;
    float crashMinDelay = 0.1f;
    float crashLastPlayed = 0;
    Clip partImpact;
    float partImpactMinDelay = 0.05f;
    float partImpactLastPlayed = 0;
    Clip partImpactWater;
    float partImpactWaterMinDelay = 0.05f;
    float partImpactWaterLastPlayed = 0;
    Clip reactiveObjBreak;
    float reactiveObjBreakMinDelay = 0.1f;
    float reactiveObjBreakLastPlayed = 0;
    Clip bulletFire;
    Clip bulletFireTank;
    float bulletFireTankMinDelay = 0.05f;
    float bulletFireTankLastPlayed = 0;
    Clip bulletFireOpponent;
    Clip bulletAirExplo;
    Clip missileFire;
    Clip missileImpact;
    Clip hit;
  };
  struct soundGroupGame {
    Clip gameBegin;
    Clip indicator;
    Clip indicatorBoss;
    Clip indicatorDown;
    Clip indicatorAlert;
    Clip levelUp;
  };
  struct soundGroupSystem {
    Clip screenshot;
    Clip planeSelect;
    Clip planePurchase;
    Clip guiClick;
    Clip guiPop;
    Clip guiSwoosh;
  };

  static void Register(engine::Registry& r);

  static inline bool gameSound = true;  // master switch, shared by both scenes; re-read on creation
  engine::Handle<GameManager> gameManager;         // game scene only: the way to the AI planes
  engine::Handle<engine::AudioMixer> audioMixer;  // may be absent (menu scene)
  std::string worldSubmixExposedName;             // the mixer's parameter for the world submix
  float defaultWorldVolumeLevel = 0;              // decibels in normal play
  static constexpr float silentWorldVolumeLevel = -80;
  engine::Handle<SoundAlert> soundAlert;
  engine::Handle<SoundAmbience> soundAmbience;
  engine::Handle<PlaneEngineSound> playerPlaneEngineSound;
  soundGroupPlayer playerSounds;
  soundGroupGame gameSounds;
  soundGroupSystem systemSounds;
  engine::Handle<engine::AudioSource> audioSrcGameSound;  // on this entity, found on creation

  static constexpr const char* prefKey = "pref_sound";

  void OnCreate() override;

  void Play(soundId id, float volume);
  void SetSoundState(bool soundSetState);

  void SetAmbienceTrack(SoundAmbience::ambienceId trackId);
  void PlayAmbience();
  void PauseAmbience();
  void PauseAmbienceWithFade();

  void SetPlayerPlaneEngineSoundClip(PlaneEngineSound::planeEngineSoundId clipId);
  void PlayPlayerPlaneEngineSound();
  void PausePlayerPlaneEngineSound();
  void PausePlayerPlaneEngineSoundWithFade();

  void SetAIPlaneEngineSoundClip(AIPlane& aiPlaneInstance, PlaneEngineSound::planeEngineSoundId clipId);
  void PlayAIPlaneEngineSound(AIPlane& aiPlaneInstance);
  void PauseAIPlaneEngineSoundWithFade(AIPlane& aiPlaneInstance);
  void PauseAllAIPlanesEngineSounds();
  void PlayAllAIPlanesEngineSounds();

  void PauseWorldSoundSubmix();
  void PlayWorldSoundSubmix();

 private:
  void SetWorldSubmixLevel(float worldSubmixLevel);
  template <class F>
  void ForEachPresentAIPlaneEngineSound(F&& f) const;
  bool PlayLimited(const Clip& clip, float minDelay, float& lastPlayed, float volume);
  void PlayClip(const Clip& clip, float volume);
  void Note(soundId id);
  void WriteTrace(void* json) const;

  // What started this frame, for the trace; a fixed buffer, so playing allocates nothing.
  std::array<uint8_t, 32> startedThisFrame_{};
  int startedCount_ = 0;
  uint64_t startedFrame_ = 0;
};

}  // namespace game
