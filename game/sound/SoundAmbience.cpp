/*
 * Plays one background track through the entity's audio source and stores the player's music
 * switch. OnCreate applies the stored switch, finds the source and notes its volume;
 * LoadAmbienceTrack then chooses the clip that Play, Pause and FadeOut act on. A fade is a routine
 * held in lastStartedRoutine. Play does not look at gameAmbience itself, so callers have to test
 * the switch before calling it.
 */
#include "game/sound/SoundAmbience.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/sound/FadeOut.h"

namespace game {

void SoundAmbience::Register(engine::Registry& r) {
  r.RegisterEnum<ambienceId>("SoundAmbience.ambienceId", {{"menu", ambienceId::menu}, {"game", ambienceId::game}});
  r.RegisterRecord<ambienceTrack>("ambienceTrack")
      .Field("menu", &ambienceTrack::menu)
      .Field("game", &ambienceTrack::game);
  r.Register<SoundAmbience>("SoundAmbience")
      .Field("soundTrack", &SoundAmbience::soundTrack)
      .Field("fadeOutTimeScaleMultiplier", &SoundAmbience::fadeOutTimeScaleMultiplier)
      .Operation("Play", &SoundAmbience::Play)
      .Operation("Pause", &SoundAmbience::Pause)
      .Operation("FadeOut", &SoundAmbience::FadeOut)
      .Operation("CancelFadeOut", &SoundAmbience::CancelFadeOut);
}

void SoundAmbience::OnCreate() {
  engine::PreferenceStore* store = GetPreferenceStore();
  // A missing preference counts as on. SetAmbienceState writes the result straight back, so a
  // stored value other than 1 becomes 0.
  SetAmbienceState((store ? store->GetInt(prefKey, 1) : 1) == 1);
  audioSource = entity().GetComponent<engine::AudioSource>();
  if (engine::AudioSource* s = audioSource.Get()) {
    s->Pause();
    defaultAmbienceVolume = s->volume();
  }
}

void SoundAmbience::SetAmbienceState(bool ambienceSetState) {
  gameAmbience = ambienceSetState;
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(prefKey, ambienceSetState ? 1 : 0);
}

void SoundAmbience::LoadAmbienceTrack(ambienceId trackId) {
  engine::AudioSource* s = audioSource.Get();
  if (!s) return;
  if (trackId == ambienceId::menu)
    s->SetClip(soundTrack.menu);
  else if (trackId == ambienceId::game)
    s->SetClip(soundTrack.game);
}

void SoundAmbience::Play() {
  CancelFadeOut();
  engine::AudioSource* s = audioSource.Get();
  if (!s) return;
  // A paused track carries on where it stopped; one never started (or ended) begins.
  if (s->isPaused()) s->UnPause();
  // Tested after UnPause, so a track that has just resumed is not started a second time.
  if (!s->isPlaying()) s->Play();
}

void SoundAmbience::Pause() {
  if (engine::AudioSource* s = audioSource.Get()) s->Pause();
}

void SoundAmbience::FadeOut() {
  // StopFade is used here and not CancelFadeOut, which would jump back to full volume before
  // fading again.
  StopFade();
  lastStartedRoutine = StartRoutine(FadeOutCoroutine());
}

void SoundAmbience::CancelFadeOut() {
  StopFade();
  RestoreVolume();
}

bool SoundAmbience::isPlaying() const {
  const engine::AudioSource* s = audioSource.Get();
  return s && s->isPlaying();
}

bool SoundAmbience::fading() const {
  // A fade that ends by itself leaves the handle set, so the handle alone does not prove that one
  // is running.
  return lastStartedRoutine && engine().routines().IsRunning(lastStartedRoutine);
}

void SoundAmbience::RestoreVolume() {
  if (engine::AudioSource* s = audioSource.Get()) s->SetVolume(defaultAmbienceVolume);
}

void SoundAmbience::StopFade() {
  if (lastStartedRoutine) StopRoutine(lastStartedRoutine);
  lastStartedRoutine = {};
}

engine::Routine SoundAmbience::FadeOutCoroutine() {
  lastRealTimeSinceStartup = static_cast<float>(engine().time().realTime);
  for (;;) {
    // The source may disappear between frames, so the handle is resolved again on each pass.
    engine::AudioSource* s = audioSource.Get();
    if (!s) co_return;
    // Measured from the start of the fade: at multiplier 1 the share taken is 0.25 after a quarter
    // of a second and everything from one second on.
    unscaledDeltaTime = static_cast<float>(engine().time().realTime) - lastRealTimeSinceStartup;
    if (!FadeOutStep(*s, unscaledDeltaTime, fadeOutTimeScaleMultiplier, defaultAmbienceVolume)) co_return;
    co_await engine::NextFrame();
  }
}

}  // namespace game
