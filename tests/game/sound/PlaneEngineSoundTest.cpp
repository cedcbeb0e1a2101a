// Engine sounds in the small player-side scene: the player's (started by the
// game begin) and the two AI slots', all through the null audio device.
#include "game/sound/PlaneEngineSound.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "engine/audio/AudioSource.h"
#include "tests/support/PlayerSideFixture.h"

namespace game {
namespace {

// Start runs before every test body, so the player's plane is in play and its engine is already
// sounding when a test begins.
class PlaneEngineSoundTest : public testsupport::PlayerSideTest {
 protected:
  void SetUp() override { Start(); }
  PlaneEngineSound& playerSound() const { return *gm->soundManager->playerPlaneEngineSound.Get(); }
  engine::AudioSource& source() const { return *playerSound().audioSource.Get(); }
  // Frames of `realSeconds` each on the real clock, whatever the time scale.
  void RealFrames(int n, double realSeconds) {
    for (int k = 0; k < n; ++k) engine->Frame(realSeconds);
  }
};

TEST_F(PlaneEngineSoundTest, TheGameBeginStartsThePlanesOwnClip) {
  EXPECT_TRUE(playerSound().isPlaying());
  EXPECT_EQ(source().clip().name, "planeJet");  // weapons_plane's engine
  EXPECT_TRUE(source().loop());
}

TEST_F(PlaneEngineSoundTest, PitchFollowsBoostSlowdownAndTheFoldedHeading) {
  PlaneEngineSound& s = playerSound();
  const float base = s.defaultPlaneEngineSoundPitch;
  struct Case {
    float boost, slowdown, heading, offset;
  };
  // The offsets add up from three parts: 0.2 per unit of boost above 1, minus 0.8 per unit of
  // slowdown below 1, plus the heading folded into 0..180, divided by 720, less 0.125. So 270
  // folds to 90 and gives 0. The last row is 0.1 - 0.08 + 0.0625 - 0.125 = -0.0425.
  const Case cases[] = {
      {1, 1, -90, 0},         {1, 1, 90, 0},           {1, 1, 270, 0},        {1, 1, 0, -0.125f},
      {1, 1, 180, 0.125f},    {1, 1, 540, 0.125f},     {2, 1, 180, 0.325f},   {1, 0.75f, 0, -0.325f},
      {1.5f, 0.9f, 45, 0.1f - 0.08f + 45.0f / 720 - 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "boost " << c.boost << ", slowdown " << c.slowdown << ", heading " << c.heading);
    // All three modifiers are set in each pass, so no row depends on what the row before it left
    // behind.
    s.SetBoostPitchModifier(c.boost);
    s.SetSlowdownPitchModifier(c.slowdown);
    s.SetDopplerPitchModifier(c.heading);
    EXPECT_NEAR(source().pitch(), base + c.offset, 1e-6f);
  }
  // Angles are brought into a range that includes 0 but not 360.
  EXPECT_EQ(PlaneEngineSound::NormaliseAngle(-90), 270);
  EXPECT_EQ(PlaneEngineSound::NormaliseAngle(360), 0);

  // Every frame the player input feeds the plane's boost and heading in.
  plane()->AdjustTurnManually(180);
  // The boost is requested again before each frame. After 90 frames the pitch matches the table
  // row for boost 2 at heading 180: 0.2 + 0.125 = 0.325.
  for (int n = 0; n < 90; ++n) {
    plane()->FlightControlBoost();
    engine->Frame();
  }
  EXPECT_NEAR(source().pitch(), base + 0.325f, 1e-5f);
}

TEST_F(PlaneEngineSoundTest, AFadeOutRunsOnRealTimeAndEndsPausedAtFullVolume) {
  // With the time scale at 0, a fade driven by game time would never move, so any drop in volume
  // must come from the real clock.
  engine->SetTimeScale(0);
  const float full = source().volume();
  playerSound().FadeOut();
  RealFrames(5, 0.1);
  const float half = source().volume();
  EXPECT_LT(half, full);
  // After 0.5 s the fade must be under way but not finished; the volume is only somewhere between
  // full and silent, not exactly half.
  EXPECT_GT(half, 0.001f);
  EXPECT_TRUE(playerSound().isPlaying());
  RealFrames(17, 0.1);  // 2.2 real seconds: done within 1 / fadeOutTimeScaleMultiplier
  EXPECT_FALSE(playerSound().isPlaying());
  EXPECT_TRUE(source().isPaused());
  EXPECT_FLOAT_EQ(source().volume(), full);  // ready for the next Play
}

TEST_F(PlaneEngineSoundTest, PlayDuringAFadeStopsItEvenAfterTheFadeWasRestarted) {
  const float full = source().volume();
  // The second pass starts a new fade 10 frames into the first. Play must then leave neither of
  // them running, not just the one started last.
  for (int fades : {1, 2}) {
    SCOPED_TRACE(fades == 1 ? "one fade" : "a second fade over the first");
    for (int n = 0; n < fades; ++n) {
      playerSound().FadeOut();
      RealFrames(10, 1.0 / 60);
    }
    EXPECT_LT(source().volume(), full);
    gm->soundManager->PlayPlayerPlaneEngineSound();
    EXPECT_FLOAT_EQ(source().volume(), full);
    // Three seconds is longer than a fade lasts, so one that survived Play would have lowered the
    // volume or paused the source by the end.
    RealFrames(180, 1.0 / 60);
    EXPECT_TRUE(playerSound().isPlaying());
    EXPECT_FLOAT_EQ(source().volume(), full);
  }
}

TEST_F(PlaneEngineSoundTest, EachClipIdLoadsItsClipAndAnyOtherValueLeavesIt) {
  using Id = PlaneEngineSound::planeEngineSoundId;
  const std::pair<Id, const char*> clips[] = {
      {Id::propeller, "planePropeller"},   {Id::propellerHigherPitch, "planePropellerHigherPitch"},
      {Id::propellerLowerPitch, "planePropellerLowerPitch"}, {Id::jet, "planeJet"},
      {Id::jetLowerPitch, "planeJetLowerPitch"}, {Id::jetInSpace, "planeJetSpace"},
      {Id::wind, "planeWind"},             {Id::ufo, "planeUfo"},
      {Id::helicopter, "planeHelicopter"},
  };
  for (const auto& [id, name] : clips) {
    gm->soundManager->SetPlayerPlaneEngineSoundClip(id);
    EXPECT_EQ(source().clip().name, name);
  }
  // 9 matches no clip id. The clip that stays is the helicopter because it is the last row of the
  // table, so reordering the rows changes the expected name below.
  gm->soundManager->SetPlayerPlaneEngineSoundClip(static_cast<Id>(9));
  EXPECT_EQ(source().clip().name, "planeHelicopter");
}

TEST_F(PlaneEngineSoundTest, TheSoundManagerPlaysAndPausesPresentAIEngines) {
  SoundManager& sound = *gm->soundManager.Get();
  PlaceTarget(0, {0, 30, -60});  // slot 2 stays empty
  PlaneEngineSound& present = *slot(0).aiPlaneEngineSound.Get();
  PlaneEngineSound& absent = *slot(1).aiPlaneEngineSound.Get();
  sound.SetAIPlaneEngineSoundClip(slot(0), PlaneEngineSound::planeEngineSoundId::wind);
  EXPECT_EQ(present.audioSource->clip().name, "planeWind");

  // The switch is static and outlives this test's scene, so it has to go back to true before the
  // test ends. The check in between uses EXPECT, which carries on after a failure and still
  // reaches that line.
  SoundManager::gameSound = false;
  sound.PlayAIPlaneEngineSound(slot(0));
  sound.PlayAllAIPlanesEngineSounds();
  sound.PlayPlayerPlaneEngineSound();
  EXPECT_FALSE(present.isPlaying());
  SoundManager::gameSound = true;

  // The empty slot gets a clip of its own, so its silence after the play-all call comes from the
  // manager skipping it and not from having nothing to play. Calling Play on it directly does
  // start it.
  absent.LoadPlaneEngineSoundClip(PlaneEngineSound::planeEngineSoundId::ufo);
  sound.PlayAllAIPlanesEngineSounds();
  EXPECT_TRUE(present.isPlaying());
  EXPECT_FALSE(absent.isPlaying());
  absent.Play();
  sound.PauseAllAIPlanesEngineSounds();
  EXPECT_FALSE(present.isPlaying());
  EXPECT_TRUE(absent.isPlaying());  // not present: not the manager's to pause

  sound.PlayAIPlaneEngineSound(slot(0));
  sound.PauseAIPlaneEngineSoundWithFade(slot(0));
  RealFrames(150, 1.0 / 60);
  EXPECT_FALSE(present.isPlaying());
  EXPECT_FLOAT_EQ(present.audioSource->volume(), 0.2f);  // the slot's quieter default
}

TEST_F(PlaneEngineSoundTest, TheTraceCarriesThePlayersEngine) {
  testsupport::TempDir dir;
  // Tracing is switched on before the frame is run, so the first line of the file describes that
  // frame. The source is not touched afterwards and still holds the traced pitch and volume.
  engine->EnableTrace(dir.File("trace.jsonl"));
  engine->Frame();
  std::istringstream in(testsupport::ReadFile(dir.File("trace.jsonl")));
  std::string line;
  std::getline(in, line);
  const auto e = nlohmann::json::parse(line)["audio"]["engine"];
  EXPECT_EQ(e["clip"], "planeJet");
  EXPECT_FLOAT_EQ(e["pitch"].get<float>(), source().pitch());
  EXPECT_FLOAT_EQ(e["volume"].get<float>(), source().volume());
}

TEST_F(PlaneEngineSoundTest, AMissingClipOrANonPositiveFadeFailsAtLoad) {
  // Eight of the nine clips, without planeHelicopter. The second case adds that one back, which
  // leaves the zero multiplier as the only thing to reject.
  const std::string clips =
      R"("planePropeller": "sound:planePropeller", "planePropellerHigherPitch": "sound:planePropellerHigherPitch",
         "planePropellerLowerPitch": "sound:planePropellerLowerPitch", "planeJet": "sound:planeJet",
         "planeJetLowerPitch": "sound:planeJetLowerPitch", "planeJetSpace": "sound:planeJetSpace",
         "planeWind": "sound:planeWind", "planeUfo": "sound:planeUfo")";
  struct Case {
    std::string fields, expected;
  };
  const Case cases[] = {
      {R"("engineSound": { )" + clips + " }", "engineSound/planeHelicopter must name a sound"},
      {R"("fadeOutTimeScaleMultiplier": 0, "engineSound": { )" + clips +
           R"(, "planeHelicopter": "sound:planeHelicopter" })",
       "fadeOutTimeScaleMultiplier must be greater than 0"},
  };
  for (const Case& c : cases) {
    const std::string m = testsupport::SceneLoadError(
        *engine, R"({ "entities": [ { "components": [ { "type": "PlaneEngineSound", )" + c.fields + " } ] } ] }",
        "engine.json");
    // The prefix is matched too, so the error must give the file name, the path to the component
    // and its type as well as the reason.
    EXPECT_NE(m.find("engine.json: /entities/0/components/0: PlaneEngineSound: " + c.expected), std::string::npos)
        << m;
  }
}

}  // namespace
}  // namespace game
