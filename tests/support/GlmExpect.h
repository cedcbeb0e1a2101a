// Comparisons of positions and orientations for tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace testsupport {

inline void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Same orientation (q and -q are one rotation).
inline void ExpectRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-3f) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, eps) << "angle apart: "
                                                    << glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

}  // namespace testsupport
