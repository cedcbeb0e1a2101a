/*
 * Releases single pieces of a structure and follows them as they land, fall into water, come to
 * rest or keep falling. Release() places a piece and makes the call that sets it free; Lift()
 * raises it again for another landing. The outcome is read from the piece's flags, the pooled
 * effects in play and the sounds counted.
 */
#include "game/world/ReactiveWorldObjPart.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "tests/game/world/StructureFixture.h"

namespace worldtest {
namespace {

// Pieces released one at a time, straight from their structure's call.
class Piece : public StructureTest {
 protected:
  game::ReactiveWorldObjPart* Release(const std::string& name, glm::vec3 at) {
    // The qualifier is needed: inside this class, plain Piece names the class itself and not the
    // fixture's method.
    game::ReactiveWorldObjPart* p = StructureTest::Piece(name);
    p->transform().SetPosition(at);
    p->ReactOnWrapperCollision(glm::vec3(0.0f));
    return p;
  }
  void Lift(game::ReactiveWorldObjPart* p, float by) {
    p->transform().Translate({0, by, 0});
    // Speed left from the last fall is removed, so the new one starts from rest.
    p->rb->SetVelocity({0, 0, 0});
  }
};

TEST_F(Piece, ALandingSoundsOnlyAfterATenthOfASecondAndOnceEver) {
  // The base sits on the ground: it touches down at once, crash particles but no sound.
  game::ReactiveWorldObjPart* base = Release("Base", {0, 1.01f, 0});
  EXPECT_TRUE(base->independent);
  EXPECT_FALSE(base->rb->isKinematic());
  // Long enough for the first contact to be handled, which is seen by its effect flag while the
  // sound flag stays off.
  Seconds(0.3);
  EXPECT_TRUE(base->impactCollisionEffectDone);
  EXPECT_EQ(InPlay(pool->pooledCrashParticle), 1);
  EXPECT_FALSE(base->impactGeneralSoundPlayed);
  EXPECT_EQ(Sounds("partImpact"), 0);
  // Dropped again later, it sounds; the crash particles were a first-time thing.
  Lift(base, 3);
  Seconds(1);
  EXPECT_TRUE(base->impactGeneralSoundPlayed);
  EXPECT_EQ(Sounds("partImpact"), 1);
  Lift(base, 3);
  Seconds(1);
  EXPECT_EQ(Sounds("partImpact"), 1);
  EXPECT_EQ(InPlay(pool->pooledCrashParticle), 0);  // the first one's time is up
}

TEST_F(Piece, EveryEntryIntoWaterRipplesAndTheWaterSoundsOnce) {
  game::ReactiveWorldObjPart* top = Release("Top", {20, 3, 0});
  Seconds(1.2);
  EXPECT_EQ(InPlay(pool->pooledWaterRipple), 1);
  EXPECT_EQ(Sounds("partImpactWater"), 1);
  Lift(top, 3);
  Seconds(1);
  // The ripple count goes up with the second entry while the sound count below stays at 1.
  EXPECT_EQ(InPlay(pool->pooledWaterRipple), 2);
  EXPECT_EQ(Sounds("partImpactWater"), 1);
}

TEST_F(Piece, FrozenPiecesLoseTheirVolumesOnlyWhereTheyTouchedTheGround) {
  game::ReactiveWorldObjPart* onRoof = StructureTest::Piece("Middle");
  game::ReactiveWorldObjPart* onGround = StructureTest::Piece("Top");
  // Set before the release, so the choice is known when the pieces come to rest.
  for (game::ReactiveWorldObjPart* p : {onRoof, onGround}) {
    p->deactivateCollider = true;
    p->onlyIfTouchedGround = true;
  }
  Release("Middle", {-20, 5, 0});
  Release("Top", {8, 3, 8});
  // Polls for up to 12 s, longer than the ten seconds after which a moving piece is frozen anyway,
  // and stops once both are at rest.
  for (int i = 0; i < 12 * 10 && !(onRoof->grounded && onGround->grounded); ++i) Seconds(0.1);
  ASSERT_TRUE(onRoof->grounded);
  ASSERT_TRUE(onGround->grounded);
  // This piece came to rest without meeting the ground, so its collider stays on; being frozen is
  // not enough.
  EXPECT_FALSE(onRoof->groundTouched);
  EXPECT_TRUE(onRoof->entity().GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(onGround->groundTouched);
  EXPECT_FALSE(onGround->entity().GetComponent<engine::BoxCollider>()->enabled());
  for (game::ReactiveWorldObjPart* p : {onRoof, onGround}) {
    EXPECT_TRUE(p->rb->isKinematic());
    EXPECT_FALSE(p->rb->useGravity());
    EXPECT_TRUE(p->rb->IsSleeping());
  }
}

TEST_F(Piece, APieceStillMovingAfterTenSecondsIsFrozenWhereItIsAndNamed) {
  testsupport::DebugCapture debug;
  game::ReactiveWorldObjPart* top = Release("Top", {45, 3, 0});  // off the edge of the ground
  // 9.9 s and the further 0.2 s lie on either side of the ten-second limit.
  Seconds(9.9);
  EXPECT_FALSE(top->grounded);
  Seconds(0.2);
  ASSERT_TRUE(top->grounded);
  const glm::vec3 frozen = top->transform().position();
  Seconds(1);
  ExpectVec(top->transform().position(), frozen);
  // Counts exact matches, so other debug messages do no harm but a repeated one fails.
  int named = 0;
  for (const auto& t : debug.Texts()) named += t == "Top deactivated physics because of sustaining physics activity";
  EXPECT_EQ(named, 1);
}

}  // namespace
}  // namespace worldtest
