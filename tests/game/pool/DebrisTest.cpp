// Debris pieces of the small effects scene (mass 2, spreadForce 10, no drag)
// flung by their explosion through the real physics: each leaves at spreadForce
// over its mass in its own direction, falls without meeting the others, and
// is parked still and kinematic again after its lifetime.
#include "game/pool/Debris.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/EffectsFixture.h"
#include "tests/support/GlmExpect.h"

namespace game {
namespace {

class DebrisTest : public testsupport::EffectsTest {
 protected:
  std::vector<Debris*> Explode(const glm::vec3& at) {
    fx->DebrisExplosion(at, 10);
    std::vector<Debris*> out;
    for (const auto& d : fx->explosionDebris)
      if (d) out.push_back(d.Get());
    return out;
  }
  static float LaunchSpeed(const Debris& d) { return d.spreadForce / d.rb->mass(); }
};

TEST_F(DebrisTest, PiecesLeaveFromRestInTheirOwnDirectionsAndFallWithoutMeetingEachOther) {
  const std::vector<Debris*> pieces = Explode(glm::vec3(0, 30, 0));
  ASSERT_EQ(pieces.size(), 10u);
  std::vector<glm::vec3> launch;
  for (Debris* d : pieces) {
    EXPECT_NEAR(glm::length(d->rb->velocity()), LaunchSpeed(*d), 1e-4f);  // 5: the impulse alone
    EXPECT_TRUE(d->trail->enabled());
    EXPECT_EQ(d->trail->pointCount(), 0);  // no streak from where it was parked
    launch.push_back(d->rb->velocity());
  }
  for (size_t a = 0; a < launch.size(); ++a)
    for (size_t b = a + 1; b < launch.size(); ++b)
      EXPECT_LT(glm::dot(glm::normalize(launch[a]), glm::normalize(launch[b])), 0.999f) << a << " and " << b;

  // All ten start inside each other: on their own layer they never touch, so
  // only gravity changes their flight.
  Seconds(1.0);
  for (size_t k = 0; k < pieces.size(); ++k) {
    SCOPED_TRACE(k);
    const glm::vec3 v = pieces[k]->rb->velocity();
    EXPECT_NEAR(v.x, launch[k].x, 1e-3f);
    EXPECT_NEAR(v.z, launch[k].z, 1e-3f);
    EXPECT_LT(v.y, launch[k].y - 9);
    EXPECT_LT(glm::length(pieces[k]->rb->angularVelocity()), 1e-4f);
    EXPECT_GT(pieces[k]->trail->pointCount(), 0);
  }
}

TEST_F(DebrisTest, ParkedAfterItsLifetimeItStaysStillAndARepeatedFlightStartsFromRest) {
  const glm::vec3 home = pool->transform().position();
  std::vector<Debris*> pieces = Explode(glm::vec3(0, 30, 0));
  ASSERT_EQ(pieces.size(), 10u);
  Debris* d = pieces[3];
  Seconds(Debris::lifetime);
  EXPECT_EQ(InPlay(pool->pooledDebris), 0);
  EXPECT_TRUE(d->rb->isKinematic());
  EXPECT_FALSE(d->trail->enabled());
  testsupport::ExpectVec(d->transform().position(), home);
  Seconds(2.0);  // parked: neither falling nor drifting
  testsupport::ExpectVec(d->transform().position(), home);
  EXPECT_LT(glm::length(d->rb->velocity()), 1e-5f);

  // Out again: the speed of the impulse alone, nothing of the last fall.
  pieces = Explode(glm::vec3(0, 30, 0));
  ASSERT_EQ(pieces.size(), 10u);
  for (Debris* again : pieces) {
    EXPECT_NEAR(glm::length(again->rb->velocity()), LaunchSpeed(*again), 1e-4f);
    EXPECT_LT(glm::length(again->rb->angularVelocity()), 1e-5f);
  }
}

}  // namespace
}  // namespace game
