/*
 * Applies the three sound settings through SoundManager and its SoundAmbience. With a null manager
 * the first two functions do nothing, while DisableSound still vibrates.
 */
#include "game/app/SoundSwitches.h"

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"

namespace game::SoundSwitches {

void EnableSound(SoundManager* s) {
  if (!s) return;
  s->Play(SoundManager::soundId::guiClick, 1.0f);
  s->SetSoundState(true);
  if (SoundAmbience* a = s->soundAmbience.Get()) a->SetAmbienceState(true);
  s->PlayAmbience();
}

void DisableMusic(SoundManager* s) {
  if (!s) return;
  // Sound is switched on explicitly, so the result is the same whichever setting came before.
  s->SetSoundState(true);
  if (SoundAmbience* a = s->soundAmbience.Get()) a->SetAmbienceState(false);
  s->PauseAmbienceWithFade();
}

void DisableSound(engine::Engine& engine, SoundManager* s) {
  if (engine::Device* d = engine.GetSubsystem<engine::Device>()) d->Vibrate();
  if (s) s->SetSoundState(false);
}

}  // namespace game::SoundSwitches
