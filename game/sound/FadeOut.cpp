/*
 * Moves a source's volume one step towards silence, or ends the fade.
 */
#include "game/sound/FadeOut.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace game {

bool FadeOutStep(engine::AudioSource& source, float elapsed, float multiplier, float restoreVolume) {
  if (source.volume() <= 0.001f) {
    source.SetVolume(0);
    source.Pause();
    source.SetVolume(restoreVolume);
    return false;
  }
  // With multiplier 0.5 and 1 second elapsed, volume 0.8 drops to 0.4.
  const float f = std::min(elapsed * multiplier, 1.0f);
  source.SetVolume(source.volume() + (0.0f - source.volume()) * f);
  return true;
}

}  // namespace game
