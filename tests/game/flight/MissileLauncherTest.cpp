/*
 * Fires one launcher repeatedly from a fixed pose until Fire returns false, then checks that the
 * launches match the pool's size and those missiles are in game.
 */
#include "game/flight/MissileLauncher.h"

#include <gtest/gtest.h>

#include "game/flight/PlayerLocator.h"
#include "game/pool/Missile.h"
#include "tests/support/PlayerSideFixture.h"

namespace game {
namespace {

class MissileLauncherTest : public testsupport::PlayerSideTest {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(MissileLauncherTest, LaunchesPooledMissilesUntilThePoolIsDry) {
  MissileLauncher& launcher = *gm->missileLauncher.Get();
  engine::Entity* owner = engine->CreateEntity("Launcher site");
  const glm::quat q = engine::Transform::QuatFromEuler({0, 45, 0});
  int launched = 0;
  while (launcher.Fire({1, 2, 3}, q, owner, &gm->player->playerLocator->entity())) {
    ++launched;
    // Fatal, because the next line dereferences launchedMissile.
    ASSERT_TRUE(launcher.launchedMissile);
    // The test steps no frame between shots, so this reads the position as Fire left it.
    EXPECT_EQ(launcher.launchedMissile->transform().position(), glm::vec3(1, 2, 3));
  }
  EXPECT_EQ(launched, static_cast<int>(pool->pooledMissile.size()));
  for (int i = 0; i < launched; ++i) EXPECT_TRUE(pool->IsMissileInGame(i));
}

}  // namespace
}  // namespace game
