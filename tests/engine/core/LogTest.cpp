/*
 * Checks where debug messages go: to stderr when WINGOVER_DEBUG_LOG is 1, and to the innermost
 * living DebugCapture whatever the variable says. A capture neither turns the echo on nor
 * suppresses it.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace {

TEST(DebugChannel, SilentUnlessAskedForAndASinkHearsEverything) {
  struct Case {
    const char* env;  // null: unset
    bool echoed;
  };
  // The variable changes between passes of one process, so LogDebug has to see its current value;
  // one cached at the first call would fail the last case.
  for (const Case& c : {Case{nullptr, false}, Case{"0", false}, Case{"yes", false}, Case{"1", true}}) {
    if (c.env)
      setenv("WINGOVER_DEBUG_LOG", c.env, 1);
    else
      unsetenv("WINGOVER_DEBUG_LOG");
    testing::internal::CaptureStderr();
    engine::LogDebug(engine::DebugLevel::Warning, "nobody listens");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.empty(), !c.echoed) << (c.env ? c.env : "unset") << ": " << err;
    if (c.echoed) {
      EXPECT_EQ(err, "wingover: debug warning: nobody listens\n");
    }

    // Made afresh in each pass, after the first message, so it holds just the one logged below.
    testsupport::DebugCapture capture;
    testing::internal::CaptureStderr();
    engine::LogDebug(engine::DebugLevel::Error, "heard", "Game Manager");
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.empty(), !c.echoed) << "a sink does not make the channel print";
    if (c.echoed) {
      EXPECT_EQ(err, "wingover: debug error: heard (Game Manager)\n");
    }
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].level, engine::DebugLevel::Error);
    EXPECT_EQ(capture.messages[0].text, "heard");
    EXPECT_EQ(capture.messages[0].context, "Game Manager");
  }
  // The environment belongs to the whole process; a leftover 1 would make later tests echo.
  unsetenv("WINGOVER_DEBUG_LOG");
}

TEST(DebugChannel, CapturesNestAndGiveTheChannelBack) {
  testsupport::DebugCapture outer;
  {
    testsupport::DebugCapture inner;
    engine::LogDebug(engine::DebugLevel::Info, "to the inner one");
    EXPECT_EQ(inner.Texts(), std::vector<std::string>{"to the inner one"});
  }
  engine::LogDebug(engine::DebugLevel::Info, "to the outer one");
  EXPECT_EQ(outer.Texts(), std::vector<std::string>{"to the outer one"});
}

}  // namespace
