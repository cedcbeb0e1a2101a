#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"

namespace {

using engine::Transform;

void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAxesFollowTheGameConvention) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;
  };
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}},    // yaw 90 turns +z into +x
      {{0, -90, 0}, {-1, 0, 0}},  //
      {{0, 180, 0}, {0, 0, -1}},  //
      {{90, 0, 0}, {0, -1, 0}},   // positive pitch lowers the nose
      {{0, 0, 90}, {0, 0, 1}},    // roll leaves forward alone
  };
  for (const auto& c : cases) ExpectVec(Transform::QuatFromEuler(c.euler) * glm::vec3(0, 0, 1), c.forward);
  // A roll of 90 brings the right axis up.
  ExpectVec(Transform::QuatFromEuler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST(Transform, EulerReadBackMatches) {
  const glm::vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {10, 200, 30}, {0, 359, 45}, {300, 15, 0}, {0, 45, 330}};
  for (const auto& e : cases) {
    glm::quat q = Transform::QuatFromEuler(e);
    glm::vec3 back = Transform::EulerFromQuat(q);
    glm::quat q2 = Transform::QuatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(q, q2)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  ExpectVec(Transform::EulerFromQuat(Transform::QuatFromEuler({10, 200, 30})), {10, 200, 30}, 1e-3f);
}

TEST(Transform, LookRotationFallbacksStayFinite) {
  glm::quat zero = Transform::LookRotation(glm::vec3(0));
  EXPECT_EQ(zero, glm::quat(1, 0, 0, 0));
  glm::quat nan = Transform::LookRotation(glm::vec3(NAN, 0, 1));
  EXPECT_EQ(nan, glm::quat(1, 0, 0, 0));
  for (glm::vec3 d : {glm::vec3(0, 1, 0), glm::vec3(0, -3, 0)}) {
    glm::quat q = Transform::LookRotation(d);
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    ExpectVec(f, glm::normalize(d));
  }
  glm::quat q = Transform::LookRotation({1, 0, 1});
  ExpectVec(q * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 0, 1)));
  ExpectVec(q * glm::vec3(0, 1, 0), {0, 1, 0});
}

TEST(Transform, SetParentKeepsWorldOrLocalPlacement) {
  engine::Engine e;
  auto* parent = e.CreateEntity("parent");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});

  auto* kept = e.CreateEntity("kept");
  kept->transform().SetPosition({1, 2, 3});
  kept->transform().SetParent(&parent->transform(), true);
  ExpectVec(kept->transform().position(), {1, 2, 3});
  ExpectVec(kept->transform().lossyScale(), {1, 1, 1});

  auto* local = e.CreateEntity("local");
  local->transform().SetLocalPosition({0, 0, 1});
  local->transform().SetParent(&parent->transform(), false);
  ExpectVec(local->transform().localPosition(), {0, 0, 1});
  // Local +z of a parent yawed 90 and scaled 2 lies 2 units along world +x.
  ExpectVec(local->transform().position(), {12, 0, 0});
  ExpectVec(local->transform().forward(), {1, 0, 0});

  // Moving the parent moves the child; the change counter notices.
  uint32_t before = local->transform().changeCount();
  parent->transform().SetPosition({0, 0, 0});
  EXPECT_NE(local->transform().changeCount(), before);
  ExpectVec(local->transform().position(), {2, 0, 0});

  // A cycle is refused.
  parent->transform().SetParent(&local->transform());
  EXPECT_EQ(parent->transform().parent(), nullptr);
}

}  // namespace
