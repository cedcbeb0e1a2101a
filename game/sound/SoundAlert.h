// The danger alert heard while a missile closes in on the player: it starts on
// the first trigger, loops while triggers keep coming within its loop window,
// and plays out its current pass once they stop.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Registry;
}  // namespace engine

namespace game {

class SoundAlert : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  static constexpr float loopLength = 0.18f;  // seconds after the last trigger that it keeps looping
  float endOfLoopTime = 0;                    // game time until which it loops
  engine::Handle<engine::AudioSource> audioSrcAlert;

  void OnCreate() override;
  void OnUpdate() override;

  void Trigger();
  void Stop();
  bool isPlaying() const;
};

}  // namespace game
