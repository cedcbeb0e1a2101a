#include "game/sound/SoundAlert.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/sound/SoundManager.h"

namespace game {

void SoundAlert::Register(engine::Registry& r) {
  r.Register<SoundAlert>("SoundAlert").Operation("Trigger", &SoundAlert::Trigger).Operation("Stop", &SoundAlert::Stop);
}

void SoundAlert::OnCreate() { audioSrcAlert = entity().GetComponent<engine::AudioSource>(); }

void SoundAlert::Trigger() {
  engine::AudioSource* s = audioSrcAlert.Get();
  if (!s || !SoundManager::gameSound) return;
  // Game time stands still while paused: a window measured on it would never
  // close, so a paused game takes no triggers.
  if (engine().time().timeScale == 0) return;
  if (!s->isPlaying())
    s->Play();
  else
    endOfLoopTime = static_cast<float>(engine().time().time) + loopLength;
}

void SoundAlert::Stop() {
  engine::AudioSource* s = audioSrcAlert.Get();
  if (s && s->isPlaying()) s->Stop();
}

void SoundAlert::OnUpdate() {
  engine::AudioSource* s = audioSrcAlert.Get();
  if (!s) return;
  const engine::Time& time = engine().time();
  const float now = static_cast<float>(time.time);
  // While paused the current pass plays to its end and the alert falls silent.
  const bool paused = time.timeScale == 0;
  if ((paused || now > endOfLoopTime) && s->loop())
    s->SetLoop(false);
  else if (!paused && now < endOfLoopTime && !s->loop())
    s->SetLoop(true);
}

bool SoundAlert::isPlaying() const {
  const engine::AudioSource* s = audioSrcAlert.Get();
  return s && s->isPlaying();
}

}  // namespace game
