/*
 * Makes five logging calls and compares what the debug channel delivers, in call order, with a
 * table of level, text and context. Standard output and error are captured around the same calls
 * and must stay empty.
 */
#include "game/app/Debug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/TestSupport.h"

namespace {

using engine::DebugLevel;

TEST(Debug, EveryOperationWritesToTheDebugChannelAndNothingReachesAnOutput) {
  unsetenv("WINGOVER_DEBUG_LOG");  // the default: the channel keeps quiet
  auto engine = testsupport::MakeEngine();
  engine::Entity* manager = engine->CreateEntity("App Manager");
  // Has to be listening before the first call, since the number of messages is compared exactly.
  testsupport::DebugCapture capture;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  game::Debug::LogInfo("info line", nullptr);
  game::Debug::Log("ads: ready");
  game::Debug::LogWarning("warning line", manager);
  game::Debug::LogError("SceneManagerGame().AdFailed()", nullptr);
  game::Debug::LogException(std::runtime_error("platform call failed"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  struct Expected {
    DebugLevel level;
    const char* text;
    const char* context;
  };
  // Without an entity, or with a null one, the context is empty; the warning carries its entity's
  // name. An exception's text is its what().
  const Expected expected[] = {{DebugLevel::Info, "info line", ""},
                               {DebugLevel::Log, "ads: ready", ""},
                               {DebugLevel::Warning, "warning line", "App Manager"},
                               {DebugLevel::Error, "SceneManagerGame().AdFailed()", ""},
                               {DebugLevel::Exception, "platform call failed", ""}};
  // Fatal on a mismatch, so the loop never reads past the messages received.
  ASSERT_EQ(capture.messages.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(capture.messages[i].level, expected[i].level) << i;
    EXPECT_EQ(capture.messages[i].text, expected[i].text) << i;
    EXPECT_EQ(capture.messages[i].context, expected[i].context) << i;
  }
}

}  // namespace
