/*
 * Checks the desktop's local services one by one, then the registration that puts them into an
 * engine. Social initialisation reports through a callback in the next frame, while attribution
 * and sharing act within the call and are read back through their counters and last values.
 * RegisterPlatform takes the safe area from the config or, failing that, from an environment
 * variable, so a test that sets it must unset it before it ends.
 */
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/platform/FakeDevice.h"
#include "engine/platform/LocalInstallAttribution.h"
#include "engine/platform/LocalShareSheet.h"
#include "engine/platform/LocalSocialNetwork.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ServicesTest, SocialNetworkInitialisesInTheNextFrame) {
  for (bool fails : {false, true}) {
    auto engine = testsupport::MakeEngine();
    auto* social = engine->AddSubsystem(std::make_unique<engine::LocalSocialNetwork>(fails));
    engine->Frame();
    int calls = 0;
    bool initialisedInCallback = false;
    social->Initialize(
        [&] {
          ++calls;
          initialisedInCallback = social->isInitialized();
          // The callback also runs when initialisation failed, so it must ask before it activates;
          // the expected activations are therefore 1 or 0.
          if (social->isInitialized()) social->ActivateApp();
        },
        [](bool) {});
    EXPECT_FALSE(social->isInitialized());
    EXPECT_EQ(calls, 0);
    engine->Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(initialisedInCallback, !fails);
    engine->RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(social->activations(), fails ? 0 : 1);
  }
}

TEST(ServicesTest, AttributionKeepsWhatItIsGivenWritesTheKeyNowhereAndShareDoesNothing) {
  const std::string key = "AbCdEfGhIjKlMnOpQrStUv";
  testsupport::DebugCapture debug;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  engine::LocalInstallAttribution a;
  a.SetDeveloperKey(key);
  a.SetAppId("com.studio.game");
  a.Init(key, "AttributionReceiver");
  // The key must show up on none of the three ways out captured above: stderr, stdout and debug
  // messages.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(debug.messages.empty());
  EXPECT_EQ(a.developerKey(), key);
  EXPECT_EQ(a.appId(), "com.studio.game");
  EXPECT_EQ(a.callbackEntityName(), "AttributionReceiver");
  EXPECT_EQ(a.initCount(), 1);
  engine::LocalShareSheet share;
  share.Share({});
  EXPECT_EQ(share.shares(), 1);
  EXPECT_EQ(share.lastSaved(), "") << "no folder: only counted";
}

// A desktop window's share sheet saves each picture as a PNG in its folder
// (made when missing), top row first, a new file each time, and says where.
TEST(ServicesTest, AShareSheetWithAFolderSavesEachPictureAsAPng) {
  testsupport::TempDir dir;
  engine::LocalShareSheet share;
  share.SetFolder(dir.File("shots/screenshots"));
  // Two rows bottom up: a red row at the bottom, a blue one above it.
  const uint8_t rows[] = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
  testing::internal::CaptureStderr();
  // Three bytes a pixel without row padding: 2 x 2 pixels take the 12 bytes of rows.
  share.Share({2, 2, rows});
  // Copied now, because the next share replaces it.
  const std::string first = share.lastSaved();
  share.Share({2, 2, rows});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(share.shares(), 2);
  ASSERT_FALSE(first.empty());
  EXPECT_NE(share.lastSaved(), first) << "a second share in the same second keeps the first";
  EXPECT_NE(said.find("saved to " + first), std::string::npos) << said;
  const engine::RgbImage png = engine::ReadPngRgb(first);
  ASSERT_EQ(png.width, 2);
  // Row 0 of the file is the upper, blue row, which came second in the bottom-up data.
  EXPECT_EQ(png.At(0, 0), glm::ivec3(0, 0, 255));
  EXPECT_EQ(png.At(1, 1), glm::ivec3(255, 0, 0));

  // A folder that cannot be made: said, counted, nothing saved.
  testsupport::WriteFile(dir.File("file"), "x");
  // A plain file stands where the parent folder would have to be, so making the folder fails.
  share.SetFolder(dir.File("file/screenshots"));
  testing::internal::CaptureStderr();
  share.Share({2, 2, rows});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("could not share the screenshot"), std::string::npos);
  EXPECT_EQ(share.shares(), 3);
  // Emptied by the failure, so the earlier picture's path is not mistaken for this one.
  EXPECT_EQ(share.lastSaved(), "");
}

TEST(ServicesTest, RegisterPlatformHeadlessGivesTheServicesAndTheSafeArea) {
  auto engine = testsupport::MakeEngine();
  engine::PlatformConfig c;
  c.safeArea = "80,0,0,30";
  engine::PlatformServices s = engine::RegisterPlatform(*engine, c);
  ASSERT_EQ(engine->GetSubsystem<engine::Screen>(), s.screen);
  EXPECT_EQ(s.screen->width(), 1280);
  EXPECT_EQ(s.screen->safeArea().xMin(), 80);
  // The order is left, bottom, right, top: 30 off the top of 720 leaves 690.
  EXPECT_EQ(s.screen->safeArea().yMax(), 690);
  // Without a window the device is the fake one.
  EXPECT_NE(dynamic_cast<engine::FakeDevice*>(engine->GetSubsystem<engine::Device>()), nullptr);
  EXPECT_EQ(engine->GetSubsystem<engine::RewardedVideo>(), s.rewardedVideo);
  EXPECT_EQ(engine->GetSubsystem<engine::InstallAttribution>(), s.attribution);
  EXPECT_EQ(engine->GetSubsystem<engine::SocialNetwork>(), s.social);
  EXPECT_EQ(engine->GetSubsystem<engine::ShareSheet>(), s.shareSheet);

  // The environment simulates a notch when no flag does; a bad setting is an error.
  setenv("WINGOVER_SAFE_AREA", "0,0,44,0", 1);
  auto e2 = testsupport::MakeEngine();
  EXPECT_EQ(engine::RegisterPlatform(*e2, {}).screen->safeArea().xMax(), 1280 - 44);
  setenv("WINGOVER_SAFE_AREA", "notch", 1);
  auto e3 = testsupport::MakeEngine();
  EXPECT_THROW(engine::RegisterPlatform(*e3, {}), std::invalid_argument);
  // Process-wide, so the bad value would otherwise reach later registrations.
  unsetenv("WINGOVER_SAFE_AREA");
}

}  // namespace
