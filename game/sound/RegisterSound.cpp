/*
 * Registers the four sound components by handing the same registry to the Register function of
 * each, the sound manager's first.
 */
#include "game/sound/RegisterSound.h"

#include "engine/core/Registry.h"
#include "game/sound/PlaneEngineSound.h"
#include "game/sound/SoundAlert.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"

namespace game {

void RegisterSound(engine::Registry& r) {
  SoundManager::Register(r);
  SoundAmbience::Register(r);
  SoundAlert::Register(r);
  PlaneEngineSound::Register(r);
}

}  // namespace game
