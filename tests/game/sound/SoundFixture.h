// A headless engine with the null audio device, the small sound scene of
// tests/data/scenes/sound_game.json (clips made here) and a preference store.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/pool/RegisterPool.h"
#include "game/sound/SoundAlert.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"
#include "tests/support/TestSupport.h"

namespace soundtest {

using Call = engine::NullAudioDevice::Call;
using Id = game::SoundManager::soundId;

// SetUp() builds an engine but loads no scene: a test calls Load() itself, which leaves room to
// set preferences first. The raw pointers below are filled by Load() and go stale when Start()
// replaces the engine, so Load() has to follow each Start().
class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override { Start(""); }
  // The two switches are statics that outlive the engine, so a test that turned them off would
  // otherwise change the next one. The global store pointer is dropped before the member it points
  // to is destroyed.
  void TearDown() override {
    game::SetPreferenceStore(nullptr);
    game::SoundManager::gameSound = true;
    game::SoundAmbience::gameAmbience = true;
  }
  // A fresh engine over a store at `prefsPath` ("" keeps it in memory).
  void Start(const std::string& prefsPath) {
    // The old store is unhooked and the old engine destroyed before the store itself is replaced,
    // so nothing torn down with the engine can reach a freed store.
    game::SetPreferenceStore(nullptr);
    engine.reset();
    store = std::make_unique<engine::PreferenceStore>(prefsPath);
    game::SetPreferenceStore(store.get());
    engine = testsupport::MakeEngine();
    audio = engine::RegisterAudio(*engine, true);
    game::RegisterSoundBehavioursPool(engine->registry());
    const struct {
      const char* name;
      double seconds;
    } clips[] = {{"sound_test_track", 20}, {"sound_test_menu", 20}, {"sound_test_alert", 0.3}, {"sound_test_gem", 0.2},
                 {"sound_test_parachute", 0.2}, {"sound_test_crash", 0.5}, {"sound_test_tank", 0.1},
                 {"sound_test_click", 0.05}};
    // Each clip is seconds x 8000 samples of the constant 1000; the crash, at 0.5 s, gets 4000.
    for (const auto& c : clips)
      engine->assets().Put("sound", c.name,
                           std::make_shared<const engine::AudioClip>(
                               c.name, 8000, 1, std::vector<int16_t>(static_cast<size_t>(c.seconds * 8000), 1000)));
  }
  void Load() {
    engine->LoadSceneNow("sound_game");
    manager = engine->FindComponent<game::SoundManager>();
    ambience = engine->FindComponent<game::SoundAmbience>();
    alert = engine->FindComponent<game::SoundAlert>();
    device = audio->deviceAs<engine::NullAudioDevice>();
    // A fatal assertion inside a helper returns from the helper only; the calling test would go
    // on.
    ASSERT_TRUE(manager && ambience && alert && device);
  }
  // Rounds to the nearest whole frame at 60 a second: 0.98 s is 58.8, so 59 frames.
  void Seconds(double s) { engine->RunFrames(static_cast<int>(s * 60.0 + 0.5)); }
  std::vector<std::string> OneShots() const {
    std::vector<std::string> out;
    for (const auto& r : device->Calls(Call::OneShot)) out.push_back(r.clipName());
    return out;
  }
  engine::AudioSource& AmbienceSource() const { return *ambience->audioSource; }

  std::unique_ptr<engine::PreferenceStore> store;
  std::unique_ptr<engine::Engine> engine;
  engine::AudioSystem* audio = nullptr;
  engine::NullAudioDevice* device = nullptr;
  game::SoundManager* manager = nullptr;
  game::SoundAmbience* ambience = nullptr;
  game::SoundAlert* alert = nullptr;
};

}  // namespace soundtest
