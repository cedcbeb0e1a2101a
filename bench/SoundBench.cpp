// Sound effects in steady play: a burst of effects every frame (guns firing,
// limited impacts being dropped) with the ambience and the danger alert
// running must not touch the heap.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/Allocations.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "game/pool/RegisterPool.h"
#include "game/sound/SoundAlert.h"
#include "game/sound/SoundManager.h"

namespace {

struct Shooter : engine::Component {
  game::SoundManager* sound = nullptr;
  game::SoundAlert* alert = nullptr;
  int frame = 0;
  void OnUpdate() override {
    using Id = game::SoundManager::soundId;
    sound->Play(Id::bulletFire, 1);
    sound->Play(Id::bulletFireOpponent, 0.7f);
    sound->Play(Id::partImpact, 0.5f);  // mostly dropped by its limit
    if (++frame % 10 == 0) alert->Trigger();
  }
};

void BM_SoundEffectsEveryFrame(benchmark::State& state) {
  engine::EngineConfig c;
  c.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  engine::Engine e(c);
  engine::RegisterAudio(e, true);
  game::RegisterSoundBehavioursPool(e.registry());
  for (engine::Entity* r : engine::SceneLoader::BuildSceneFromText(
           e, R"({ "entities": [ { "template": "sound_manager" } ] })", "bench.json"))
    e.Adopt(r);
  auto* sound = e.FindComponent<game::SoundManager>();
  sound->PlayAmbience();
  auto* shooter = e.CreateEntity("Shooter")->AddComponent<Shooter>();
  shooter->sound = sound;
  shooter->alert = sound->soundAlert.Get();
  e.RunFrames(240);  // warm: voices at their working number
  bench::FramesCountingAllocations(state, e);
}
BENCHMARK(BM_SoundEffectsEveryFrame);

}  // namespace
