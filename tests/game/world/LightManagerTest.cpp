/*
 * Lets a light turn from its resting to its dimmed rotation and back, and compares the rotation at
 * points along the way. The game is paused throughout, so the progress seen can come only from
 * real time.
 */
#include "game/world/LightManager.h"

#include <gtest/gtest.h>

#include "tests/game/world/WorldFixture.h"

namespace worldtest {
namespace {

class Dimming : public WorldTest {
 protected:
  void SetUp() override {
    StartText(R"({ "entities": [{ "name": "Sun", "rotation": [50, 30, 0], "components": [{ "type": "LightManager" }] }] })");
    light = Get<game::LightManager>("Sun");
    rest = light->transform().localRotation();
  }
  glm::quat Now() const { return light->transform().localRotation(); }
  game::LightManager* light = nullptr;
  glm::quat rest;
};

TEST_F(Dimming, TheLightTurnsAboutItsOwnVerticalOnRealTimeAndEachTurnStartsFromItsFixedEnd) {
  // With rest on the left, the 35 degrees are about the light's own Y axis, not the world's.
  const glm::quat dimmed = rest * glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 1, 0));
  testsupport::ExpectRotation(light->dimmedLocalRotation, dimmed);
  engine->SetTimeScale(0);  // a paused game: the turn goes on
  light->DimLightIntensity();
  // The full turn takes about 6.67 s, so this is slightly past half, hence the wider tolerance.
  Seconds(3.35);  // half of 1 / 0.15 s
  testsupport::ExpectRotation(Now(), glm::slerp(rest, dimmed, 0.5f), 2e-3f);
  Seconds(3.5);
  testsupport::ExpectRotation(Now(), dimmed, 1e-5f);
  EXPECT_FALSE(engine->routines().IsRunning(light->lastStartedRoutine));

  light->RestoreLightIntensity();
  Seconds(3.35);
  // Dimming again mid-restore jumps back to the resting direction first.
  light->DimLightIntensity();
  testsupport::ExpectRotation(Now(), rest, 1e-5f);
  Frames(1);
  // One frame adds 0.15 / 60 = 0.0025.
  EXPECT_GT(light->t, 0);
  EXPECT_LT(light->t, 0.01f);
}

}  // namespace
}  // namespace worldtest
