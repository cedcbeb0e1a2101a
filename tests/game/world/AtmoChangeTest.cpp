/*
 * Drives AtmoChange in a small scene and reads back the two colours it tints: the main camera's
 * background and the renderer's fog. EnteredDuel() starts a fade to the duel colour;
 * FinishedDuel() starts one to the look of the level in Game::level and switches the rain at once.
 * Colours are compared in 8-bit steps after a counted number of frames, so the expected values
 * depend on the scene's transitionSpeed. The final test gives the loader scenes that it has to
 * refuse.
 */
#include "game/world/AtmoChange.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "tests/game/world/WorldFixture.h"

namespace worldtest {
namespace {

// Black sky and fog (the sky the game camera's, through the game manager and
// the scene manager); duels in white; rain on levels 3 and 5; a fade of 2 s.
constexpr const char* kScene = R"({
  "render": { "fogColor": "#000000" },
  "entities": [
    { "id": "cam", "name": "Main Camera", "tag": "MainCamera",
      "components": [{ "type": "Camera", "backgroundColor": "#000000" }] },
    { "id": "sm", "name": "Scene Manager", "components": [{ "type": "SceneManagerGame", "mainCamera": "#cam/Camera" }] },
    { "id": "gm", "name": "Game Manager", "components": [{ "type": "GameManager", "sceneManagerGame": "#sm/SceneManagerGame" }] },
    { "id": "rain", "name": "Rain", "active": false },
    { "name": "Atmo", "components": [{ "type": "AtmoChange", "gameManager": "#gm/GameManager", "transitionSpeed": 0.5,
      "duelColor": "#FFFFFF",
      "rainSystem": "#rain", "levelAtmo": [
        { "levelAtmoColor": "#000000" }, { "levelAtmoColor": "#204080" }, { "levelAtmoColor": "#406020", "rain": true },
        { "levelAtmoColor": "#808080" }, { "levelAtmoColor": "#102030", "rain": true }, { "levelAtmoColor": "#FF0000" } ] }] }
  ] })";

class Atmo : public WorldTest {
 protected:
  void SetUp() override {
    StartText(kScene);
    atmo = Get<game::AtmoChange>("Atmo");
    Frames(1);
  }
  glm::u8vec4 Sky() const { return game::AtmoChange::ToColor32(engine::Camera::main(*engine)->backgroundColor); }
  glm::u8vec4 Fog() const {
    return game::AtmoChange::ToColor32(engine->GetSubsystem<engine::Renderer>()->settings.fogColor);
  }
  game::AtmoChange* atmo = nullptr;
};

TEST_F(Atmo, TheDuelFadeRunsOnGameTimeInEightBitStepsAndEndsOnTheDuelColour) {
  atmo->EnteredDuel();
  // Fade progress is seconds x transitionSpeed: 54 / 60 x 0.5 = 0.45.
  Frames(54);  // t = 0.45: 255 x 0.45 = 114.75, truncated
  EXPECT_EQ(Sky(), glm::u8vec4(114, 114, 114, 255));
  EXPECT_EQ(Fog(), glm::u8vec4(114, 114, 114, 255));
  // Paused, the fade holds.
  engine->SetTimeScale(0);
  // Frames still run here, but at time scale 0 they add nothing to the progress, so the next part
  // counts on from frame 54.
  Seconds(1);
  EXPECT_EQ(Sky(), glm::u8vec4(114, 114, 114, 255));
  engine->SetTimeScale(1);
  // 54 + 65 = 119 frames; 255 x 119 / 120 = 252.875, truncated to 252.
  Frames(65);  // t = 119 / 120
  EXPECT_EQ(Sky(), glm::u8vec4(252, 252, 252, 255));
  // Frame 120 is the one that completes the fade; the second is slack for rounding in the summed
  // frame times.
  Frames(2);  // t reaches 1: the duel colour exactly
  EXPECT_EQ(Sky(), glm::u8vec4(255, 255, 255, 255));
  EXPECT_EQ(Fog(), glm::u8vec4(255, 255, 255, 255));
}

TEST_F(Atmo, ABossDownMidFadeFadesOnFromThePartlyTintedSkyAndSetsTheNewLevelsRain) {
  atmo->EnteredDuel();
  // Halfway through the fade: 255 x 0.5 = 127.5, truncated to 127.
  Seconds(1);
  const glm::u8vec4 half = Sky();
  EXPECT_EQ(half, glm::u8vec4(127, 127, 127, 255));
  // Levels count from 1, so level 3 takes the third entry, #406020 with rain. The level has to be
  // set before FinishedDuel(), which picks the entry from it.
  game::Game::level = 3;
  atmo->FinishedDuel();
  EXPECT_TRUE(Named("Rain")->activeSelf());
  EXPECT_EQ(Sky(), half);  // the level fade starts where the duel fade stopped
  // A full fade lasts 1 / 0.5 = 2 s; the extra 0.1 s makes sure that it has ended.
  Seconds(2.1);
  EXPECT_EQ(Sky(), glm::u8vec4(0x40, 0x60, 0x20, 255));
  EXPECT_EQ(Fog(), glm::u8vec4(0x40, 0x60, 0x20, 255));
  game::Game::level = 4;
  atmo->FinishedDuel();
  EXPECT_FALSE(Named("Rain")->activeSelf());
}

TEST_F(Atmo, ALevelWithoutItsLookKeepsSkyAndRainAndIsToldOnce) {
  testsupport::DebugCapture debug;
  atmo->levelAtmo.resize(2);  // a scene put together in code, past the loader's check
  // Rain is switched on beforehand, since rain that was off all along could not show that the call
  // leaves it alone.
  Named("Rain")->SetActive(true);
  game::Game::level = 4;
  atmo->FinishedDuel();
  atmo->FinishedDuel();
  Seconds(1);
  EXPECT_EQ(Sky(), glm::u8vec4(0, 0, 0, 255));
  EXPECT_TRUE(Named("Rain")->activeSelf());
  // Two calls for the same level, but one message.
  EXPECT_EQ(debug.Texts(), std::vector<std::string>{"AtmoChange has no levelAtmo entry for level 4"});
}

// Each scene breaks one rule and keeps the other: first six entries with a speed of 0, which would
// never finish a fade, then a valid speed with three entries. The message is searched for as a
// part of the error text.
TEST_F(WorldTest, AnAtmosphereMustCoverEveryLevelAndFade) {
  EXPECT_NE(LoadError(R"({ "entities": [{ "components": [{ "type": "AtmoChange", "transitionSpeed": 0,
      "levelAtmo": [{}, {}, {}, {}, {}, {}] }] }] })")
                .find("bad.json: /entities/0/components/0: AtmoChange: transitionSpeed must be > 0"),
            std::string::npos);
  EXPECT_NE(LoadError(R"({ "entities": [{ "components": [{ "type": "AtmoChange", "transitionSpeed": 1,
      "levelAtmo": [{}, {}, {}] }] }] })")
                .find("AtmoChange: levelAtmo must hold an entry for each of the 6 levels, has 3"),
            std::string::npos);
}

}  // namespace
}  // namespace worldtest
