/*
 * Checks the drifting texture offset of the menu background against its formula, with the game
 * paused.
 */
#include "game/world/MenuBgMatController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/world/WorldFixture.h"

namespace worldtest {
namespace {

TEST_F(WorldTest, TheMenuBackgroundDriftsOnRealTimeWithAPhaseOf180Radians) {
  StartText(R"({ "entities": [{ "name": "Bg", "components": [{ "type": "MenuBgMatController",
      "menuBgMaterial": "material:world_test_curved", "speed": [2, 3], "distance": [0.5, 0.25] }] }] })");
  auto* bg = Get<game::MenuBgMatController>("Bg");
  engine->SetTimeScale(0);
  Seconds(2);
  // The expected offsets use the engine's own clock, so time that passed before the two seconds is
  // counted too.
  const double r = engine->time().realTime;
  const glm::vec2 offset = bg->menuBgMaterial->GetTextureOffset("_MainTex");
  EXPECT_NEAR(offset.x, std::sin(r * 0.1 * 2) * 0.5, 1e-5);
  EXPECT_NEAR(offset.y, std::cos(r * 0.1 * 3 + 180.0) * 0.25, 1e-5);
  // Rules out an offset stuck at zero.
  EXPECT_GT(offset.x, 0.0f);
}

}  // namespace
}  // namespace worldtest
