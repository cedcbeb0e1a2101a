/*
 * Fires the game manager's shared cannon until the bullet pool is empty, checking the first
 * bullet's tag, position and speed on the way.
 */
#include "game/flight/Cannon.h"

#include <gtest/gtest.h>

#include "game/behaviours/MoveForward.h"
#include "tests/support/PlayerSideFixture.h"

namespace game {
namespace {

class CannonTest : public testsupport::PlayerSideTest {
 protected:
  void SetUp() override { Start(); }
};

// The shared gun of the ground weapons: any owner, straight from the pool.
TEST_F(CannonTest, PutsAPooledBulletIntoPlayUntilThePoolIsDry) {
  Cannon& gun = *gm->cannon.Get();
  ASSERT_TRUE(gun.Fire({5, 2, 5}, glm::quat(1, 0, 0, 0), 0, 0, Bullet::BulletOwner::AI));
  Bullet* b = gun.firedBullet.Get();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->entity().tag, "BulletAI");
  EXPECT_EQ(b->transform().position(), glm::vec3(5, 2, 5));
  EXPECT_FLOAT_EQ(b->moveFwd->speed, b->defaultSpeedAI);
  // The empty body is intended: Fire() returns false once no pooled bullet is left, which ends the
  // loop.
  while (gun.Fire({5, 2, 5}, glm::quat(1, 0, 0, 0), 0, 0, Bullet::BulletOwner::AI)) {
  }
  EXPECT_EQ(BulletsInPlay(), static_cast<int>(pool->pooledBullet.size()));
  // The pool is shared, so another owner gets nothing either.
  EXPECT_FALSE(gun.Fire({5, 2, 5}, glm::quat(1, 0, 0, 0), 0, 0, Bullet::BulletOwner::Player));
}

}  // namespace
}  // namespace game
