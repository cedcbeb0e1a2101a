#include "game/app/AttributionInit.h"

#include <gtest/gtest.h>

#include "engine/platform/LocalInstallAttribution.h"
#include "game/app/BuildSettings.h"
#include "tests/game/app/AppFixture.h"

namespace {

class AttributionInitTest : public apptest::AppFixture {};

// Before its first frame, in order: the key, the package, then the start with
// the key and the callback receiver, all from the build's settings. The key
// is a secret: nothing of it reaches an output or the debug channel.
TEST_F(AttributionInitTest, TheServiceStartsBeforeTheFirstFrameWithTheBuildsSettingsAndTheKeyGoesNowhereElse) {
  auto* service = engine->GetSubsystem<engine::LocalInstallAttribution>();
  ASSERT_NE(service, nullptr);
  testsupport::DebugCapture debug;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Start("physics_empty");
  EXPECT_EQ(service->initCount(), 0) << "not on creation";
  EXPECT_FALSE(Trace()["services"]["attributionStarted"].get<bool>());
  engine->RunFrames(3);
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  const game::BuildSettings* settings = game::BuildSettings::Find(*engine);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(service->initCount(), 1);
  EXPECT_EQ(service->developerKey(), settings->attributionDeveloperKey);
  EXPECT_EQ(service->appId(), settings->applicationIdentifier);
  EXPECT_EQ(service->callbackEntityName(), settings->attributionCallbackEntityName);
  EXPECT_TRUE(Trace()["services"]["attributionStarted"].get<bool>());
  EXPECT_EQ(out.find(settings->attributionDeveloperKey), std::string::npos) << out;
  for (const auto& m : debug.messages) EXPECT_EQ(m.text.find(settings->attributionDeveloperKey), std::string::npos);
  EXPECT_EQ(Trace().dump().find(settings->attributionDeveloperKey), std::string::npos);
}

}  // namespace
