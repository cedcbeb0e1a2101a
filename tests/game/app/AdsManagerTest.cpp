/*
 * Runs the ads manager against a fake rewarded-video service and checks, through the lines on the
 * debug channel and the fake's own records, what was asked and what came back. StartRun begins a
 * run without running a frame, so a test can still change the fake or the manager before the first
 * frame starts the service. ShowAd only makes the request; its result arrives in a later frame, so
 * the tests run frames after it. The last test starts no run and loads small scene texts to check
 * which are refused and where.
 */
#include "game/app/AdsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/FakeRewardedVideo.h"
#include "tests/game/app/AppFixture.h"

namespace {

using engine::ShowResult;
using Lines = std::vector<std::string>;

class AdsManagerTest : public apptest::AppFixture {
 protected:
  void BeforeEngineLayers() override {
    video = engine->AddSubsystem(std::make_unique<engine::FakeRewardedVideo>());
  }
  // The App Manager of every run, made but not yet started (its first frame starts the service).
  game::AdsManager& StartRun() {
    Start("physics_empty");
    game::AdsManager* ads = app().adsManager.Get();
    // Only EXPECT can be used here: a googletest ASSERT returns without a value, and this method
    // must return a reference.
    EXPECT_NE(ads, nullptr);
    return *ads;
  }
  // The "ads: " lines the debug channel heard.
  Lines AdsLines() const {
    Lines out;
    for (const auto& m : debug.messages)
      if (m.text.rfind(game::AdsManager::logPrefix, 0) == 0) {
        EXPECT_EQ(m.level, engine::DebugLevel::Log) << m.text;
        out.push_back(m.text);
      }
    return out;
  }

  engine::FakeRewardedVideo* video = nullptr;
  testsupport::DebugCapture debug;
};

// Every step writes its line, in order, when logToConsole is on, and none at
// all when it is off; what the service is asked and answers is the same.
// With no game scene a result is only logged.
TEST_F(AdsManagerTest, EachStepWritesItsLineOnlyWhenLoggingToConsole) {
  for (bool logToConsole : {true, false}) {
    SCOPED_TRACE(logToConsole);
    // googletest has already called SetUp once; calling it again gives each pass its own engine
    // and fake, and TearDown closes the pass. The debug capture belongs to the fixture, not the
    // engine, so it would keep earlier lines if it were not cleared.
    SetUp();
    debug.messages.clear();
    game::AdsManager& ads = StartRun();
    // Must be set before the first frame, because starting the service writes a line too.
    ads.logToConsole = logToConsole;
    video->ready = false;
    engine->Frame();  // the App Manager's first frame starts the service
    EXPECT_FALSE(ads.IsReady());
    video->ready = true;
    EXPECT_TRUE(ads.IsReady());
    for (ShowResult r : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
      video->nextResult = r;
      ads.ShowAd();
      engine->Frame();
    }
    engine->RunFrames(3);
    EXPECT_EQ(video->initializedWith, Lines{"1000002"}) << "the store build's identifier";
    EXPECT_EQ(ads.gameId, "1000002");
    EXPECT_EQ(video->shown, (Lines{"rewardedVideo", "rewardedVideo", "rewardedVideo"}));
    EXPECT_EQ(video->resultsDelivered, 3);
    EXPECT_EQ(engine->exceptionsCaught(), 0u);
    // Nine lines: one for the start, two for the asks and a pair for each of the three videos.
    // Each result comes before the next showing because a frame is run after every ShowAd.
    const Lines expected = {"ads: supported and initialized", "ads: not ready",     "ads: ready",
                            "ads: showing...",                "ads: video completed", "ads: showing...",
                            "ads: video was skipped",         "ads: showing...",    "ads: video failed to show"};
    EXPECT_EQ(AdsLines(), logToConsole ? expected : Lines{});
    TearDown();
  }
}

// Every ask writes its line, so a game-over screen that asks twice logs twice.
TEST_F(AdsManagerTest, NoVideoIsReadyBeforeTheServiceStartsAndEveryAskIsLogged) {
  game::AdsManager& ads = StartRun();
  EXPECT_FALSE(ads.IsReady()) << "the service is not initialised before the App Manager's first frame";
  engine->Frame();
  EXPECT_TRUE(ads.IsReady());
  EXPECT_TRUE(ads.IsReady());
  EXPECT_EQ(AdsLines(), (Lines{"ads: not ready", "ads: supported and initialized", "ads: ready", "ads: ready"}));
  // The first ask reached the service too, although it had not been started, so three calls make
  // three queries.
  EXPECT_EQ(video->readyQueries.size(), 3u);
}

TEST_F(AdsManagerTest, UnsupportedStartsNothingAndNeverHasAVideo) {
  video->supported = false;
  game::AdsManager& ads = StartRun();
  engine->Frame();
  EXPECT_TRUE(video->initializedWith.empty());
  EXPECT_EQ(ads.gameId, "");
  EXPECT_FALSE(ads.IsReady());
  EXPECT_EQ(AdsLines(), (Lines{"ads: unsupported", "ads: not ready"}));
  EXPECT_EQ(Trace()["services"]["rewardedVideo"], "unsupported");
}

// The ads manager rides on the App Manager: the service starts once per run,
// however many scenes come after.
TEST_F(AdsManagerTest, TheServiceStartsOncePerRun) {
  StartRun();
  engine->Frame();
  app().LoadMenuScene();
  RunUntilScene("menu");
  app().LoadGameScene();
  RunUntilScene("game");
  engine->RunFrames(5);
  // The fake lists each start, so a second one would show up as a second entry.
  EXPECT_EQ(video->initializedWith, Lines{"1000002"});
  EXPECT_EQ(AdsLines().front(), "ads: supported and initialized");
}

// A result that comes after the manager is gone reaches nobody.
TEST_F(AdsManagerTest, AResultAfterTheManagerIsGoneIsDropped) {
  game::AdsManager& ads = StartRun();
  engine->Frame();
  ads.ShowAd();
  // No frame has run since ShowAd, so the result is still pending when the manager goes. The fake
  // delivers it all the same, but no result line follows and nothing throws.
  engine->DestroyImmediate(&ads);
  engine->RunFrames(2);
  EXPECT_EQ(video->resultsDelivered, 1);
  EXPECT_EQ(AdsLines(), (Lines{"ads: supported and initialized", "ads: showing..."}));
  EXPECT_EQ(engine->exceptionsCaught(), 0u);
}

TEST_F(AdsManagerTest, GameIdentifiersAndWhereTheManagerLivesAreCheckedAtLoad) {
  auto ads = [](const std::string& apple, const std::string& google) {
    return R"({ "type": "AdsManager", "gameIdAppleAppStore": ")" + apple + R"(", "gameIdGooglePlayStore": ")" + google +
           R"(" })";
  };
  const std::string catalogue =
      R"({ "type": "PlaneDefinitions", "planes": [ { "readableName": "K", "model": "template:plane_01_kestrel" } ] })";
  // The text in own is pasted straight after the catalogue, so it has to bring its own leading
  // comma.
  auto app = [&](const std::string& adsRef, const std::string& own) {
    return R"({ "id": "app", "name": "App Manager", "components": [ { "type": "AppManager", )"
           R"("planeDefinitions": "#app/PlaneDefinitions", "adsManager": ")" +
           adsRef + R"(" }, )" + catalogue + own + " ] }";
  };
  struct Case {
    const char* name;
    std::string entities;
    std::string place;
    std::string expected;
  };
  // In the last case the ads entity comes first, which moves the App Manager to index 1; the error
  // is placed at the AppManager component that holds the reference, not at the ads manager it
  // names.
  const Case cases[] = {
      {"fine", app("#app/AdsManager", ", " + ads("123", "4567")), "", ""},
      {"an empty identifier", "{ \"components\": [ " + ads("123", "") + " ] }", "/entities/0/components/0",
       "gameIdGooglePlayStore must be the advertising service's game identifier: decimal digits, is ''"},
      {"a letter", "{ \"components\": [ " + ads("12a", "4567") + " ] }", "/entities/0/components/0",
       "gameIdAppleAppStore must be the advertising service's game identifier: decimal digits, is '12a'"},
      {"a space", "{ \"components\": [ " + ads("123", " 4567") + " ] }", "/entities/0/components/0",
       "decimal digits, is ' 4567'"},
      {"digits of another script", "{ \"components\": [ " + ads("\u0661\u0662", "4567") + " ] }",
       "/entities/0/components/0", "gameIdAppleAppStore must be"},
      {"the manager elsewhere",
       R"({ "id": "ads", "components": [ )" + ads("123", "4567") + " ] }, " + app("#ads/AdsManager", ""),
       "/entities/1/components/0", "adsManager must be on the App Manager's own entity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectLoad(*engine, R"({ "entities": [ )" + c.entities + " ] }", "scenes/game.json", c.place,
                            c.expected);
  }
}

}  // namespace
