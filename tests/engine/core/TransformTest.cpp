#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(Transform, YawNinetyTurnsForwardIntoRight) {
  engine::Engine e;
  auto* x = e.CreateEntity("x");
  x->transform().SetEulerAngles({0, 90, 0});
  EXPECT_NEAR(x->transform().forward().x, 1.0f, 1e-5);
}
