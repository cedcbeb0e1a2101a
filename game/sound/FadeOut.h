// The fade-out of the game's looping players (the ambience, the engine
// sounds): on real time, so it also ends while the game is paused, and faster
// as it goes, since the share taken each frame grows with the time elapsed.
#pragma once

namespace engine {
class AudioSource;
}

namespace game {

// One frame of a fade that has run `elapsed` real seconds: the volume moves
// towards 0 by the share elapsed × multiplier (all of it from 1 on). Once it is
// 0.001 or less the source is paused at `restoreVolume`, ready to play again,
// and the fade is over: false.
bool FadeOutStep(engine::AudioSource& source, float elapsed, float multiplier, float restoreVolume);

}  // namespace game
