/*
 * Drives AudioSource and AudioMixer on a device that records calls instead of making sound. The
 * tests start, pause, loop and stop sources, run frames to let time pass, then compare the
 * source's own state with the recorded calls and the number of live voices. Volumes that reach the
 * device are products of the source's volume, the gain of its mixer groups and, for one-shots, the
 * shot's own scale. Most tests share the AudioRig set-up, while one leaves the audio layer out to
 * show that a source works without it.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "tests/engine/audio/WavFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using Call = engine::NullAudioDevice::Call;

// A headless engine with the audio layer on the null device and two clips:
// "audio_hum" (1 s) and "audio_tick" (0.1 s).
struct AudioRig {
  // Members are destroyed in reverse order, so the engine goes before the folder it loads its
  // clips from.
  testsupport::TempDir dir;
  std::unique_ptr<engine::Engine> engine = testsupport::MakeEngine();
  engine::AudioSystem* audio = nullptr;
  engine::NullAudioDevice* device = nullptr;

  AudioRig() {
    std::filesystem::create_directories(dir.File("sounds"));
    testsupport::WriteFile(dir.File("sounds/audio_hum.wav"), wavfixture::SineWav(220, 1.0, 8000));
    testsupport::WriteFile(dir.File("sounds/audio_tick.wav"), wavfixture::SineWav(1000, 0.1, 8000));
    engine->assets().AddDir(dir.path());
    audio = engine::RegisterAudio(*engine, true);
    // deviceAs gives null when the device is of another type, which is why the first test asserts
    // on it before use.
    device = audio->deviceAs<engine::NullAudioDevice>();
  }
  engine::AssetRef<AudioClip> Clip(const std::string& name) {
    return {name, engine->assets().Get<AudioClip>(name)};
  }
  // Each call makes a new entity, which the engine owns; the returned pointer is good only while
  // that entity lives.
  AudioSource* Source(const std::string& clip) {
    AudioSource* s = engine->CreateEntity("Source")->AddComponent<AudioSource>();
    s->SetClip(Clip(clip));
    return s;
  }
};

TEST(AudioSourceTest, SceneSourcesPlayOnAwakeThroughTheirMixerGroups) {
  AudioRig rig;
  ASSERT_NE(rig.device, nullptr);
  rig.engine->LoadSceneNow("audio_mixing");
  rig.engine->Frame();
  auto plays = rig.device->Calls(Call::Play);
  ASSERT_EQ(plays.size(), 2u);  // "Quiet" does not play on awake
  // -6 dB is a factor of about 0.501, so a source at volume 0.5 reaches the device at about 0.251.
  const float engines = std::pow(10.0f, -6.0f / 20.0f);
  EXPECT_EQ(plays[0].clipName(), "audio_hum");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f * engines);
  EXPECT_FLOAT_EQ(plays[0].pitch, 1.25f);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_EQ(plays[0].time, 0);
  EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);

  auto* mixer = rig.engine->Find("Mixer")->GetComponent<engine::AudioMixer>();
  auto* music = rig.engine->Find("Music")->GetComponent<AudioSource>();
  auto* hum = rig.engine->Find("Engine")->GetComponent<AudioSource>();
  // Silencing the parent silences its child group and leaves the others alone.
  rig.device->ClearRecords();
  EXPECT_TRUE(mixer->SetFloat("WorldVolume", engine::AudioMixer::kSilentDecibels));
  auto gains = rig.device->Calls(Call::Gain);
  // One gain call for the hum; the music, outside the silenced groups, is not touched.
  ASSERT_EQ(gains.size(), 1u);
  EXPECT_EQ(gains[0].volume, 0);
  EXPECT_FLOAT_EQ(hum->EffectiveGain(), 0);
  EXPECT_FLOAT_EQ(music->EffectiveGain(), 1);
  EXPECT_TRUE(hum->isPlaying());  // silent, not stopped

  EXPECT_TRUE(mixer->SetFloat("WorldVolume", 0));
  EXPECT_FLOAT_EQ(hum->EffectiveGain(), 0.5f * engines);
  // Starts at a value other than the expected 0, so the check below proves that GetFloat wrote to
  // it.
  float db = 1;
  EXPECT_TRUE(mixer->GetFloat("WorldVolume", db));
  EXPECT_EQ(db, 0);
  EXPECT_FALSE(mixer->SetFloat("NoSuchParameter", -10));
  EXPECT_FALSE(mixer->GetFloat("NoSuchParameter", db));

  // A disabled mixer no longer shapes its groups.
  mixer->SetFloat("MusicVolume", -20);
  EXPECT_FLOAT_EQ(music->EffectiveGain(), 0.1f);
  mixer->SetEnabled(false);
  EXPECT_FLOAT_EQ(music->EffectiveGain(), 1);
}

TEST(AudioSourceTest, DecibelsToGain) {
  // By the formula alone -80 dB would be 0.0001, which is outside the tolerance of 0.00001, so
  // this pins a cut to exact silence at -80. NaN must give silence too.
  const std::pair<float, float> cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-80, 0}, {-200, 0}, {NAN, 0}};
  for (auto [db, gain] : cases) EXPECT_NEAR(engine::AudioMixer::DecibelsToGain(db), gain, 1e-5f) << db;
}

TEST(AudioSourceTest, AClipEndsAfterItsLengthOverPitchOfRealTimeAtAnyTimeScale) {
  // Frames are 1/60 s: a 0.1 s clip lasts 6 frames at pitch 1, 3 at pitch 2, 12 at pitch 0.5.
  const std::pair<float, int> cases[] = {{1.0f, 6}, {2.0f, 3}, {0.5f, 12}};
  for (auto [pitch, frames] : cases) {
    // A fresh rig for each pitch keeps the count of Ended records at one per case.
    AudioRig rig;
    // Game time stands still here, so a clip that ends shows that sound runs on real time.
    rig.engine->SetTimeScale(0);
    AudioSource* s = rig.Source("audio_tick");
    s->SetPitch(pitch);
    s->Play();
    // Checks one frame before the expected end and one after it, because rounding could move the
    // end by a frame. At pitch 2 that means playing after 2 frames and over after 4.
    rig.engine->RunFrames(frames - 1);
    EXPECT_TRUE(s->isPlaying()) << pitch;
    rig.engine->RunFrames(2);
    EXPECT_FALSE(s->isPlaying()) << pitch;
    EXPECT_EQ(rig.device->Calls(Call::Ended).size(), 1u);
  }
}

TEST(AudioSourceTest, PauseHoldsThePlaceAndPlayRestartsFromTheStart) {
  AudioRig rig;
  AudioSource* s = rig.Source("audio_tick");
  s->Play();
  rig.engine->RunFrames(3);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  rig.engine->RunFrames(30);  // paused time does not count
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  // 3 frames before the pause and 2 after make 5 of 6, so it still plays; the next 2 make 7 and it
  // is over.
  rig.engine->RunFrames(2);
  EXPECT_TRUE(s->isPlaying());
  rig.engine->RunFrames(2);
  EXPECT_FALSE(s->isPlaying());

  s->Play();
  rig.engine->RunFrames(4);
  s->Play();  // from the start again: six more frames
  // 4 frames before the restart and 5 after it would be 9, well past the end, so playing here
  // proves that the position went back to the start.
  rig.engine->RunFrames(5);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  std::vector<Call> kinds;
  for (const auto& r : rig.device->records()) kinds.push_back(r.call);
  // Play on a source that is already playing shows up as a Stop followed by a new Play. The clip
  // that ran out gives Ended, not Stop.
  EXPECT_EQ(kinds, (std::vector<Call>{Call::Play, Call::Pause, Call::Resume, Call::Ended, Call::Play, Call::Stop,
                                       Call::Play, Call::Stop}));
}

TEST(AudioSourceTest, LoopOffWhilePlayingLetsTheCurrentPassEnd) {
  AudioRig rig;
  AudioSource* s = rig.Source("audio_tick");
  s->SetLoop(true);
  s->Play();
  rig.engine->RunFrames(15);  // 0.25 s: half-way through the third pass
  EXPECT_TRUE(s->isPlaying());
  s->SetLoop(false);
  // The third pass ends at frame 18: 17 frames have run after this line and 19 after the next two.
  rig.engine->RunFrames(2);
  EXPECT_TRUE(s->isPlaying());
  rig.engine->RunFrames(2);
  EXPECT_FALSE(s->isPlaying());
  // And back on before the end keeps it going.
  s->Play();
  rig.engine->RunFrames(5);
  // 5 of the 6 frames have run, so the loop comes back on just before the end.
  s->SetLoop(true);
  rig.engine->RunFrames(30);
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSourceTest, OneShotsOverlapOnOneSourceAndFollowItsVolume) {
  AudioRig rig;
  AudioSource* s = rig.Source("audio_hum");
  s->SetVolume(0.8f);
  s->PlayOneShot(rig.Clip("audio_tick"), 1);
  s->PlayOneShot(rig.Clip("audio_tick"), 0.5f);
  s->PlayOneShot(rig.Clip("audio_hum"), 0.25f);
  auto shots = rig.device->Calls(Call::OneShot);
  ASSERT_EQ(shots.size(), 3u);
  // Each shot's volume is the source's 0.8 times its own scale: 0.8, 0.4 and 0.2.
  EXPECT_FLOAT_EQ(shots[0].volume, 0.8f);
  EXPECT_FLOAT_EQ(shots[1].volume, 0.4f);
  EXPECT_FLOAT_EQ(shots[2].volume, 0.2f);
  EXPECT_EQ(shots[2].clipName(), "audio_hum");
  EXPECT_EQ(rig.device->liveVoices(), 3);
  EXPECT_FALSE(s->isPlaying());  // one-shots are not the source's clip

  rig.engine->RunFrames(7);  // the ticks are over, the hum goes on
  EXPECT_EQ(rig.device->liveVoices(), 1);
  s->SetVolume(0.4f);
  // The hum keeps its scale of 0.25 and takes the new source volume: 0.4 x 0.25 = 0.1.
  EXPECT_FLOAT_EQ(rig.device->Calls(Call::Gain).back().volume, 0.1f);
  // Stop ends the source's one-shots as well as its clip.
  s->Stop();
  EXPECT_EQ(rig.device->liveVoices(), 0);
}

TEST(AudioSourceTest, ListenerVolumeIsClampedAndReachesTheDevice) {
  AudioRig rig;
  rig.audio->SetListenerVolume(0);
  EXPECT_EQ(rig.device->listenerGain(), 0);
  rig.audio->SetListenerVolume(3);
  // 3 is cut to 1, and the device gets the cut value too.
  EXPECT_EQ(rig.audio->listenerVolume(), 1);
  auto calls = rig.device->Calls(Call::ListenerGain);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].volume, 1);
}

TEST(AudioSourceTest, DestroyingOrDisablingASourceStopsItsSound) {
  AudioRig rig;
  AudioSource* a = rig.Source("audio_hum");
  AudioSource* b = rig.Source("audio_hum");
  a->Play();
  b->Play();
  a->entity().SetActive(false);
  rig.engine->Destroy(&b->entity());
  // Destroy waits for the end of the frame, so b's voice needs this frame to be stopped.
  rig.engine->Frame();
  EXPECT_EQ(rig.device->liveVoices(), 0);
  EXPECT_EQ(rig.device->Calls(Call::Stop).size(), 2u);
}

TEST(AudioSourceTest, WithoutAnAudioLayerASourceKeepsItsStateSilently) {
  // RegisterAudio is not called on this engine, so the source finds no audio layer. Its volume is
  // still clamped, and Play leaves it not playing.
  auto engine = testsupport::MakeEngine();
  auto* s = engine->CreateEntity("Lonely")->AddComponent<AudioSource>();
  s->SetVolume(2);
  EXPECT_EQ(s->volume(), 1);
  s->Play();
  s->PlayOneShot(std::make_shared<const AudioClip>("x", 8000, 1, std::vector<int16_t>(800)));
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSourceTest, MixerMistakesFailTheSceneWithTheirPlace) {
  AudioRig rig;
  // In the second case group B does exist, but after A: a parent has to come before its children.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"groups": [{"name": "A"}], "parameters": [{"name": "P", "group": "B"}]})", "parameter 'P': no group 'B'"},
      {R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B"}]})", "parent 'B' must be a group declared before"},
      {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "declared twice"},
  };
  for (auto [mixer, fault] : cases) {
    const std::string scene =
        std::string(R"({"entities": [{"name": "M", "components": [{"type": "AudioMixer", )") + (mixer + 1) + "]}]}";
    try {
      engine::SceneLoader::BuildSceneFromText(*rig.engine, scene, "bad.json");
      ADD_FAILURE() << "accepted " << mixer;
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
