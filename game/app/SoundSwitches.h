// The sound and music switches, the same in the menu and the game: each
// scene manager calls one, then refreshes its own interface's sound buttons.
// The buttons offer one step of the cycle at a time: music off, then all
// sound off, then all on again. Both settings persist as they change.
#pragma once

namespace engine {
class Engine;
}

namespace game {

class SoundManager;

namespace SoundSwitches {

// All on: clicks, sound and music.
void EnableSound(SoundManager* soundManager);
// Sound on, music off (fading out). No click: the press begins the fade.
void DisableMusic(SoundManager* soundManager);
// All sound off; the device vibrates in place of the click. Music's own
// setting stays as it was.
void DisableSound(engine::Engine& engine, SoundManager* soundManager);

}  // namespace SoundSwitches
}  // namespace game
