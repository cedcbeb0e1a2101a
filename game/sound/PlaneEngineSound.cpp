/*
 * Drives one audio source: its clip, playback, pitch and fade-out. OnCreate finds the source and
 * records its volume and pitch, the baselines for later restores and pitch sums. Each of the three
 * pitch setters stores its own offset and UpdatePitch adds them up, so they can be called in any
 * order. FadeOut starts a routine whose handle is kept in lastStartedRoutine, and Play cancels
 * that routine and restores the volume before it starts the source. Without a source the playback,
 * clip and pitch calls make no sound change.
 */
#include "game/sound/PlaneEngineSound.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/sound/FadeOut.h"

namespace game {

void PlaneEngineSound::Register(engine::Registry& r) {
  r.RegisterEnum<planeEngineSoundId>("PlaneEngineSound.planeEngineSoundId",
                                     {{"propeller", planeEngineSoundId::propeller},
                                      {"propellerHigherPitch", planeEngineSoundId::propellerHigherPitch},
                                      {"propellerLowerPitch", planeEngineSoundId::propellerLowerPitch},
                                      {"jet", planeEngineSoundId::jet},
                                      {"jetLowerPitch", planeEngineSoundId::jetLowerPitch},
                                      {"jetInSpace", planeEngineSoundId::jetInSpace},
                                      {"wind", planeEngineSoundId::wind},
                                      {"ufo", planeEngineSoundId::ufo},
                                      {"helicopter", planeEngineSoundId::helicopter}});
  r.RegisterRecord<PlaneEngineSoundClip>("PlaneEngineSoundClip")
      .Field("planePropeller", &PlaneEngineSoundClip::planePropeller)
      .Field("planePropellerHigherPitch", &PlaneEngineSoundClip::planePropellerHigherPitch)
      .Field("planePropellerLowerPitch", &PlaneEngineSoundClip::planePropellerLowerPitch)
      .Field("planeJet", &PlaneEngineSoundClip::planeJet)
      .Field("planeJetLowerPitch", &PlaneEngineSoundClip::planeJetLowerPitch)
      .Field("planeJetSpace", &PlaneEngineSoundClip::planeJetSpace)
      .Field("planeWind", &PlaneEngineSoundClip::planeWind)
      .Field("planeUfo", &PlaneEngineSoundClip::planeUfo)
      .Field("planeHelicopter", &PlaneEngineSoundClip::planeHelicopter);
  r.Register<PlaneEngineSound>("PlaneEngineSound")
      .Field("engineSound", &PlaneEngineSound::engineSound)
      .Field("fadeOutTimeScaleMultiplier", &PlaneEngineSound::fadeOutTimeScaleMultiplier)
      .Operation("Play", &PlaneEngineSound::Play)
      .Operation("Pause", &PlaneEngineSound::Pause)
      .Operation("FadeOut", &PlaneEngineSound::FadeOut)
      .Operation("CancelFadeOut", &PlaneEngineSound::CancelFadeOut)
      .Validate([](PlaneEngineSound& s) -> std::string {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values.
        if (!(s.fadeOutTimeScaleMultiplier > 0))
          return "fadeOutTimeScaleMultiplier must be greater than 0, is " +
                 std::to_string(s.fadeOutTimeScaleMultiplier);
        const PlaneEngineSoundClip& c = s.engineSound;
        // Pairs each clip with its field name so that one loop can say which is missing. A new
        // clip needs a row here, a field in the record above and a case in
        // LoadPlaneEngineSoundClip.
        const struct {
          const char* name;
          const Clip* clip;
        } clips[] = {{"planePropeller", &c.planePropeller},
                     {"planePropellerHigherPitch", &c.planePropellerHigherPitch},
                     {"planePropellerLowerPitch", &c.planePropellerLowerPitch},
                     {"planeJet", &c.planeJet},
                     {"planeJetLowerPitch", &c.planeJetLowerPitch},
                     {"planeJetSpace", &c.planeJetSpace},
                     {"planeWind", &c.planeWind},
                     {"planeUfo", &c.planeUfo},
                     {"planeHelicopter", &c.planeHelicopter}};
        for (const auto& k : clips)
          if (!*k.clip) return std::string("engineSound/") + k.name + " must name a sound (\"sound:NAME\")";
        return "";
      });
}

void PlaneEngineSound::OnCreate() {
  audioSource = entity().GetComponent<engine::AudioSource>();
  if (engine::AudioSource* s = audioSource.Get()) {
    s->Pause();
    // Taken before any fade or pitch offset has touched the source. Read in the middle of a fade,
    // the lowered volume would become the one restored later.
    defaultPlaneEngineSoundVolume = s->volume();
    defaultPlaneEngineSoundPitch = s->pitch();
  }
}

bool PlaneEngineSound::isPlaying() const {
  const engine::AudioSource* s = audioSource.Get();
  return s && s->isPlaying();
}

void PlaneEngineSound::LoadPlaneEngineSoundClip(planeEngineSoundId trackId) {
  engine::AudioSource* s = audioSource.Get();
  if (!s) return;
  const PlaneEngineSoundClip& c = engineSound;
  // Having no default lets a compiler warn when a new enumerator has no case.
  switch (trackId) {
    case planeEngineSoundId::propeller: s->SetClip(c.planePropeller); break;
    case planeEngineSoundId::propellerHigherPitch: s->SetClip(c.planePropellerHigherPitch); break;
    case planeEngineSoundId::propellerLowerPitch: s->SetClip(c.planePropellerLowerPitch); break;
    case planeEngineSoundId::jet: s->SetClip(c.planeJet); break;
    case planeEngineSoundId::jetLowerPitch: s->SetClip(c.planeJetLowerPitch); break;
    case planeEngineSoundId::jetInSpace: s->SetClip(c.planeJetSpace); break;
    case planeEngineSoundId::wind: s->SetClip(c.planeWind); break;
    case planeEngineSoundId::ufo: s->SetClip(c.planeUfo); break;
    case planeEngineSoundId::helicopter: s->SetClip(c.planeHelicopter); break;
  }
}

void PlaneEngineSound::Play() {
  CancelFadeOut();
  if (engine::AudioSource* s = audioSource.Get()) s->Play();
}

// The volume is restored even when no fade was running, so this also resets a level set by other
// means. Clearing the handle keeps a second call from stopping the same routine again.
void PlaneEngineSound::CancelFadeOut() {
  if (lastStartedRoutine) StopRoutine(lastStartedRoutine);
  lastStartedRoutine = {};
  RestoreVolume();
}

// A running fade is left alone: its routine goes on lowering the volume of the paused source until
// it finishes and restores the default.
void PlaneEngineSound::Pause() {
  if (engine::AudioSource* s = audioSource.Get()) s->Pause();
}

// Unlike CancelFadeOut this does not restore the volume, so a restarted fade goes on from the
// level reached, with its clock back at zero.
void PlaneEngineSound::FadeOut() {
  if (lastStartedRoutine) StopRoutine(lastStartedRoutine);
  lastStartedRoutine = StartRoutine(FadeOutCoroutine());
}

void PlaneEngineSound::RestoreVolume() {
  if (engine::AudioSource* s = audioSource.Get()) s->SetVolume(defaultPlaneEngineSoundVolume);
}

// The pitch is rebuilt from the default each time instead of being adjusted in place, so repeated
// calls do not add up.
void PlaneEngineSound::UpdatePitch() {
  if (engine::AudioSource* s = audioSource.Get())
    s->SetPitch(defaultPlaneEngineSoundPitch + boostModifier + slowdownModifier + dopplerModifier);
}

void PlaneEngineSound::SetBoostPitchModifier(float boost) {
  // A boost of 1 is neutral; 1.5 raises the pitch by 0.1.
  boostModifier = (boost - 1) / 5;
  UpdatePitch();
}

void PlaneEngineSound::SetSlowdownPitchModifier(float slowdown) {
  // A slowdown of 1 is neutral; 0.5 lowers the pitch by 0.4, four times the effect of an equal
  // change in boost.
  slowdownModifier = (slowdown - 1) * 0.8f;
  UpdatePitch();
}

void PlaneEngineSound::SetDopplerPitchModifier(float eulerAngle) {
  float a = NormaliseAngle(eulerAngle);
  // Folds the circle in half so that left and right headings sound alike: 270 becomes 90.
  if (a > 180) a = 360 - a;
  angle = a;
  // The offset runs from -0.125 at 0 degrees through 0 at 90 to 0.125 at 180.
  dopplerModifier = a / 720 - 0.125f;
  UpdatePitch();
}

// Rounding down, not towards zero, brings negative angles into range too: -90 becomes 270 and 450
// becomes 90.
float PlaneEngineSound::NormaliseAngle(float value) { return value - std::floor(value / 360) * 360; }

engine::Routine PlaneEngineSound::FadeOutCoroutine() {
  lastRealTimeSinceStartup = static_cast<float>(engine().time().realTime);
  for (;;) {
    // Looked up again after every wait, since the source may have gone in the meantime.
    engine::AudioSource* s = audioSource.Get();
    if (!s) co_return;
    // The real time since the fade began, not since the last frame.
    unscaledDeltaTime = static_cast<float>(engine().time().realTime) - lastRealTimeSinceStartup;
    // With multiplier 0.5 the share is 0.5 after one second and 1 after two; the step after that
    // finds the volume at 0, pauses the source and ends the routine.
    if (!FadeOutStep(*s, unscaledDeltaTime, fadeOutTimeScaleMultiplier, defaultPlaneEngineSoundVolume)) co_return;
    co_await engine::NextFrame();
  }
}

}  // namespace game
