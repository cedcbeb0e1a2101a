/*
 * Requests sounds and compares what the null audio device recorded: the one-shots started, their
 * volume and the listener gain. Most tests load the fixture's small scene first; mixer levels and
 * the trace file are read back directly. The stored switches are checked across processes: one
 * test writes the store and closes it, then runs this same binary again so that a disabled
 * companion test reads the file with fresh statics. The last test leaves the fixture aside and
 * builds the game's own sound manager template.
 */
#include "game/sound/SoundManager.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/core/SceneLoader.h"
#include "tests/game/sound/SoundFixture.h"

namespace {

using namespace soundtest;
using SoundManagerTest = SoundFixture;

TEST_F(SoundManagerTest, LimitedEffectsStartAtMostOncePerMinimumDelayOfRealTime) {
  Load();
  engine->RunFrames(12);  // past the first 0.1 s of real time
  struct Step {
    int framesBefore;  // frames run before the request
    float timeScale;
    Id id;
    bool plays;
  };
  // The frames add up from step to step. The parachute plays, 3 frames (0.05 s) are too few, and 4
  // more make 7 frames, about 0.117 s. That last one plays although a request was dropped only 4
  // frames earlier, so a dropped request does not restart the wait.
  const Step steps[] = {
      {0, 1, Id::collectableItem, true},  // unlimited: twice in one frame plays twice
      {0, 1, Id::collectableItem, true},
      {0, 1, Id::parachute, true},
      {0, 1, Id::parachute, false},  // same frame: dropped
      {3, 1, Id::parachute, false},  // 0.05 s later: still dropped, not queued
      {4, 1, Id::parachute, true},   // past 0.1 s since the one that played
      {0, 1, Id::bulletFireTank, true},
      {2, 1, Id::bulletFireTank, false},  // 0.033 s < 0.05 s
      {2, 1, Id::bulletFireTank, true},
      {0, 0, Id::crash, true},  // the limits run on real time, also while paused
      {3, 0, Id::crash, false},
      {4, 0, Id::crash, true},
      {0, 0.25f, Id::crash, false},
  };
  size_t expected = 0;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    engine->SetTimeScale(s.timeScale);
    engine->RunFrames(s.framesBefore);
    manager->Play(s.id, 1);
    expected += s.plays ? 1 : 0;
    // The running total is compared after each step, so a request that was queued and played late
    // would show up at a later step.
    EXPECT_EQ(OneShots().size(), expected) << "step " << i;
  }
}

TEST_F(SoundManagerTest, PlaysOnTheSharedSourceWithTheGivenVolumeAndIgnoresUnknownIds) {
  Load();
  manager->Play(Id::guiClick, 0.5f);
  manager->Play(static_cast<Id>(99), 1);
  manager->Play(Id::levelUp, 1);  // no clip set: nothing audible, nothing breaks
  // Three requests were made, but only the click may reach the device; the other two must leave no
  // record at all.
  const auto calls = device->Calls(Call::OneShot);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].clipName(), "sound_test_click");
  EXPECT_NEAR(calls[0].volume, 0.5f, 1e-4f);
}

TEST_F(SoundManagerTest, StoredSoundOffSilencesEverythingUntilSwitchedOn) {
  // Stored before Load(), because the switch is taken from the store when the scene comes up; the
  // fixture's static starts out true.
  store->SetInt("pref_sound", 0);
  Load();
  EXPECT_FALSE(game::SoundManager::gameSound);
  EXPECT_EQ(device->listenerGain(), 0);
  manager->Play(Id::collectableItem, 1);
  alert->Trigger();
  // A frame is run before looking, so a sound whose start is put off to the next update would be
  // caught as well.
  engine->Frame();
  EXPECT_TRUE(OneShots().empty());
  EXPECT_FALSE(alert->isPlaying());

  manager->SetSoundState(true);
  // The fallback of -1 is neither switch value, so a missing key cannot pass for a stored one.
  EXPECT_EQ(store->GetInt("pref_sound", -1), 1);
  EXPECT_EQ(device->listenerGain(), 1);
  manager->Play(Id::collectableItem, 1);
  EXPECT_EQ(OneShots().size(), 1u);
  manager->SetSoundState(false);
  EXPECT_EQ(store->GetInt("pref_sound", -1), 0);
}

TEST_F(SoundManagerTest, PauseSilencesTheWorldSubmixAndUnpauseRestoresIt) {
  Load();
  auto* mixer = manager->audioMixer.Get();
  // Starts at a value other than the expected 0, so the 0 checked below has to come from
  // GetFloat().
  float db = 1;
  ASSERT_TRUE(mixer->GetFloat("WorldVolume", db));
  EXPECT_EQ(db, 0);
  manager->PauseWorldSoundSubmix();
  mixer->GetFloat("WorldVolume", db);
  EXPECT_EQ(db, -80);
  // At -80 dB the plain formula would give 10^(-80/20) = 0.0001; the group gain has to be exactly
  // 0, true silence.
  EXPECT_EQ(mixer->GroupGain("World"), 0);
  manager->PlayWorldSoundSubmix();
  mixer->GetFloat("WorldVolume", db);
  EXPECT_EQ(db, 0);
}

TEST_F(SoundManagerTest, AMixerWithoutTheNamedParameterFailsAtLoad) {
  // The mixer exists and the reference to it resolves; only the parameter name is unknown. The
  // error has to come while the scene is built, not at the first pause in play.
  const std::string scene = R"({ "entities": [ { "id": "m", "components": [ { "type": "AudioMixer" } ] },
      { "components": [ { "type": "SoundManager", "audioMixer": "#m/AudioMixer", "worldSubmixExposedName": "Nope" } ] } ] })";
  EXPECT_THROW(engine::SceneLoader::BuildSceneFromText(*engine, scene, "bad_sound.json"), engine::LoadError);
}

TEST_F(SoundManagerTest, TraceNamesTheSoundsStartedThisFrameAndWhatLoops) {
  Load();
  testsupport::TempDir dir;
  engine->EnableTrace(dir.File("trace.jsonl"));
  engine->RunFrames(10);
  // Sounds are asked for from inside a frame, as components do.
  struct Caller : engine::Component {
    game::SoundManager* m = nullptr;
    void OnUpdate() override {
      // The pointer doubles as a one-time switch: OnUpdate() does nothing until the test sets it,
      // and clears it after making the requests, so they fall into a single frame.
      if (!m) return;
      m->Play(Id::collectableItem, 1);
      m->Play(Id::guiClick, 1);
      m->PlayAmbience();
      m = nullptr;
    }
  };
  engine->CreateEntity("Caller")->AddComponent<Caller>()->m = manager;
  engine->Frame();
  engine->Frame();
  std::istringstream lines(testsupport::ReadFile(dir.File("trace.jsonl")));
  std::vector<nlohmann::json> audioLines;
  for (std::string line; std::getline(lines, line);) audioLines.push_back(nlohmann::json::parse(line)["audio"]);
  // One line is written per frame: 10 quiet ones, then 2 with the caller present. Index 9 is
  // therefore the last quiet frame, 10 the one with the requests, and 11 the one after it, whose
  // list has to be empty again.
  ASSERT_EQ(audioLines.size(), 12u);
  EXPECT_EQ(audioLines[9]["played"], nlohmann::json::array());
  EXPECT_EQ(audioLines[10]["played"], (nlohmann::json{"collectableItem", "guiClick"}));
  EXPECT_EQ(audioLines[10]["ambience"], true);
  EXPECT_EQ(audioLines[10]["alert"], false);
  EXPECT_EQ(audioLines[11]["played"], nlohmann::json::array());
}

// Runs in a child process started by the test below: the switches must come
// back from the store alone, with every static fresh.
TEST_F(SoundManagerTest, DISABLED_ReadBackInAFreshProcess) {
  // RunReadBack() sets both variables. Without them the assertion below fails, which is why this
  // test is disabled in a normal run.
  const char* path = std::getenv("WINGOVER_SOUND_PREFS");
  const char* expect = std::getenv("WINGOVER_SOUND_EXPECT");
  ASSERT_TRUE(path && expect);
  const bool on = std::string(expect) == "on";
  // Replaces the in-memory engine that SetUp() made with one over the parent's file.
  Start(path);
  Load();
  EXPECT_EQ(game::SoundManager::gameSound, on);
  EXPECT_EQ(game::SoundAmbience::gameAmbience, on);
  EXPECT_EQ(device->listenerGain(), on ? 1.0f : 0.0f);
  engine->RunFrames(12);
  manager->Play(Id::parachute, 1);
  manager->Play(Id::parachute, 1);
  manager->PlayAmbience();
  engine->Frame();
  EXPECT_EQ(OneShots().size(), on ? 1u : 0u);  // and the limit holds in the fresh process
  EXPECT_EQ(ambience->isPlaying(), on);
}

// Forks and replaces the child with this same test binary, filtered to the one disabled test. A
// GoogleTest program exits with 0 when its tests pass, so 0 means the read-back held; -1 means the
// child did not exit normally, for instance because a signal ended it.
int RunReadBack(const std::string& prefs, const char* expect) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("WINGOVER_SOUND_PREFS", prefs.c_str(), 1);
    setenv("WINGOVER_SOUND_EXPECT", expect, 1);
    execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=SoundManagerTest.DISABLED_ReadBackInAFreshProcess",
          "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    // Reached only if execl() fails. _exit() skips the exit handlers and output buffers copied
    // from the parent, and 127 reaches the caller as a failure.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SoundManagerTest, SwitchesReadBackFromAFreshProcess) {
  testsupport::TempDir dir;
  const std::string prefs = dir.File("prefs.db");
  // Both states go through the same file, so "on" has to overwrite the stored "off". A default
  // value could satisfy one of the two rounds but not both.
  for (const char* state : {"off", "on"}) {
    SCOPED_TRACE(state);
    const bool on = std::string(state) == "on";
    Start(prefs);
    Load();
    manager->SetSoundState(on);
    ambience->SetAmbienceState(on);
    // Same order as in Start(): unhook the store, destroy the engine, then free the store.
    game::SetPreferenceStore(nullptr);
    engine.reset();
    store.reset();  // closed: the child reads the file alone
    EXPECT_EQ(RunReadBack(prefs, state), 0);
  }
}

}  // namespace

namespace {

// The game's own sound data, with the clips the synthesiser renders at build time.
TEST(SoundManagerData, TheGamesSoundManagerHasEveryClipAndSilencesOnlyTheWorld) {
  auto engine = testsupport::MakeEngine();
  engine::AudioSystem* audio = engine::RegisterAudio(*engine, true);
  game::RegisterSoundBehavioursPool(engine->registry());
  // Problems met while loading are expected as text on stderr, so it is captured around the build
  // and has to stay empty.
  testing::internal::CaptureStderr();
  auto roots = engine::SceneLoader::BuildSceneFromText(*engine, R"({ "entities": [ { "template": "sound_manager" } ] })",
                                                       "game.json");
  for (auto* r : roots) engine->Adopt(r);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "") << "every clip should load";
  auto* m = engine->FindComponent<game::SoundManager>();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->soundAmbience && m->soundAlert && m->audioMixer);
  engine->RunFrames(12);
  auto* device = audio->deviceAs<engine::NullAudioDevice>();
  // Walks the whole id range, so an id added without a clip, or with a clip of another name, fails
  // here. The records are cleared each time, so the single call found belongs to this id.
  for (int i = 0; i < game::SoundManager::soundIdCount; ++i) {
    device->ClearRecords();
    const auto id = static_cast<game::SoundManager::soundId>(i);
    m->Play(id, 1);
    const auto calls = device->Calls(engine::NullAudioDevice::Call::OneShot);
    ASSERT_EQ(calls.size(), 1u) << game::SoundManager::SoundIdName(id);
    EXPECT_EQ(calls[0].clipName(), game::SoundManager::SoundIdName(id));  // clips are named after the ids
    engine->RunFrames(7);  // past every limit
  }
  // A pause silences the world (engines, alert) but not the interface's clicks or the music.
  m->PauseWorldSoundSubmix();
  EXPECT_EQ(m->audioMixer->GroupGain("World"), 0);
  EXPECT_GT(m->audioMixer->GroupGain("Effects"), 0);
  EXPECT_GT(m->audioMixer->GroupGain("Music"), 0);
  m->SetAmbienceTrack(game::SoundAmbience::ambienceId::menu);
  EXPECT_EQ(m->soundAmbience->audioSource->clip().name, "ambienceMenu");
}

}  // namespace
