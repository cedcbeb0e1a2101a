#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Entity.h"
#include "tests/support/TestSupport.h"

namespace {

// This machine has no sound card; where one exists, naming a driver that does
// not exist keeps OpenAL from finding it (unless OpenAL was set up earlier in
// this process, and then there is nothing to check).
TEST(AudioSystemTest, NoSoundDeviceMeansOneMessageAndSilentAudioThatStillKeepsState) {
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  auto engine = testsupport::MakeEngine();
  testing::internal::CaptureStderr();
  engine::AudioSystem* audio = engine::RegisterAudio(*engine, false);
  auto* device = audio->deviceAs<engine::NullAudioDevice>();
  auto* s = engine->CreateEntity("Source")->AddComponent<engine::AudioSource>();
  s->PlayOneShot(std::make_shared<const engine::AudioClip>("c", 8000, 1, std::vector<int16_t>(8000)));
  engine->RunFrames(10);
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("ALSOFT_DRIVERS");
  if (!device) GTEST_SKIP() << "an audio device opened: " << audio->device().name();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("audio: "), std::string::npos) << err;
  EXPECT_NE(err.find("sound is off"), std::string::npos) << err;
  EXPECT_EQ(device->liveVoices(), 1);
}

TEST(AudioSystemTest, HeadlessIsSilentWithoutAWord) {
  auto engine = testsupport::MakeEngine();
  testing::internal::CaptureStderr();
  engine::AudioSystem* audio = engine::RegisterAudio(*engine, true);
  engine->RunFrames(3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(audio->deviceAs<engine::NullAudioDevice>(), nullptr);
  EXPECT_EQ(engine->GetSubsystem<engine::AudioSystem>(), audio);
}

}  // namespace
