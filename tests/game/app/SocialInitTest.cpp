/*
 * Starts the game once per case against a local social network that is up beforehand, comes up a
 * frame later, or fails. Each case stores its outcome in the fixture and then calls SetUp itself,
 * so that the network is built with it. After the start and a few frames, the network's call
 * counts, the signed-in flag in the trace and the captured log lines must match the case.
 */
#include "game/app/SocialInit.h"

#include <gtest/gtest.h>

#include "engine/platform/LocalSocialNetwork.h"
#include "tests/game/app/AppFixture.h"

namespace {

// The social stand-in answers in the frame after it is asked; here it can be
// up already, or fail.
class SocialInitTest : public apptest::AppFixture {
 protected:
  void BeforeEngineLayers() override {
    // The network takes failing when it is constructed, so a case has to set the flag before its
    // engine is built.
    social = engine->AddSubsystem(std::make_unique<engine::LocalSocialNetwork>(failing));
  }
  bool signedIn() { return Trace()["services"]["socialSignedIn"].get<bool>(); }

  bool failing = false;
  engine::LocalSocialNetwork* social = nullptr;
  testsupport::DebugCapture debug;
};

TEST_F(SocialInitTest, TheActivationIsReportedOnceTheServiceIsUpAndAFailureIsOnlyLogged) {
  struct Case {
    const char* name;
    bool upAlready;
    bool fails;
    int initializeCalls;  // by the start, counting the one that brought the service up already
    int activationsAtOnce;
    int activations;
  };
  for (const Case& c : {Case{"up already", true, false, 1, 1, 1}, Case{"up a frame later", false, false, 1, 0, 1},
                        Case{"fails", false, true, 1, 0, 0}}) {
    SCOPED_TRACE(c.name);
    failing = c.fails;
    SetUp();
    // The capture lives through all the cases, so messages from earlier ones must go before this
    // start is measured.
    debug.messages.clear();
    if (c.upAlready) {
      social->Initialize(nullptr, nullptr);
      engine->Frame();
      ASSERT_TRUE(social->isInitialized());
    }
    Start("physics_empty");
    // Read before the three frames below, so that 1 means the activation did not wait for a later
    // answer.
    EXPECT_EQ(social->activations(), c.activationsAtOnce) << "on creation";
    engine->RunFrames(3);
    // Still 1 when the service was up already: the start must not initialize it again.
    EXPECT_EQ(social->initializeCalls(), c.initializeCalls);
    EXPECT_EQ(social->activations(), c.activations);
    EXPECT_EQ(signedIn(), c.activations == 1);
    std::vector<std::string> lines;  // beside the ads manager's
    for (const auto& m : debug.messages)
      if (m.text.rfind("ads: ", 0) != 0) {
        lines.push_back(m.text);
        EXPECT_EQ(m.level, engine::DebugLevel::Log);
      }
    EXPECT_EQ(lines, c.fails ? std::vector<std::string>{game::SocialInit::initFailedMessage}
                             : std::vector<std::string>{});
    TearDown();
  }
}

}  // namespace
