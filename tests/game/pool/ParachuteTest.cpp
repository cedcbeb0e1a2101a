#include "game/pool/Parachute.h"

#include <gtest/gtest.h>

#include "engine/ui/UIImage.h"
#include "game/app/ScreenFader.h"
#include "game/behaviours/Rotate.h"
#include "game/pool/ItemPickupEffect.h"
#include "game/pool/ParachuteModelTransform.h"
#include "tests/support/DamageFixture.h"

namespace game {
namespace {

// The game's parachute template (12 s of life, sinking 0.6 a second, its
// canopy spinning at 40) out of the player's side scene's pool, put into play
// far from the player. Touches come from probes tagged as the player's plane
// or the ground.
class ParachuteTest : public damagetest::DamageTest {
 protected:
  void SetUp() override {
    Start("damage_plane");
    plane()->AdjustTurnManually(270);  // away from the mast, over nothing for as long as a test runs
  }
  Parachute* Drop(glm::vec3 at = glm::vec3(0, 30, 400)) {
    Parachute* p = pool->PullOutParachute();
    EXPECT_NE(p, nullptr);
    if (p) p->EnterGameplay(at);
    return p;
  }
  // A probe tagged `tag` on the canopy for one physics step.
  void TouchCanopy(Parachute& p, const std::string& tag) { Touch(&p.pmt->entity(), tag); }
  bool InPlay(const Parachute& p) const { return pool->IsParachuteInGame(p.indexInPoolArray); }
};

// Touched 0.5 s after it appeared its colliders are still off; at 1.2 s it is
// picked up: a life, the parachute's sound, the shrink-and-rise, home 1.5 s later.
TEST_F(ParachuteTest, IsPickedUpFromOneSecondOnAndHomeOneAndAHalfSecondsLater) {
  for (double at : {0.5, 1.2}) {
    SCOPED_TRACE(at);
    const bool picked = at > 1;
    Game::lives = 3;
    const int stats = Game::stats.parachutes, sounds = SoundsOf("parachute");
    Parachute* p = Drop();
    Seconds(at);
    const float y = p->transform().position().y;
    TouchCanopy(*p, "Player");
    EXPECT_EQ(Game::lives, picked ? 4 : 3);
    EXPECT_EQ(Game::stats.parachutes - stats, picked ? 1 : 0);
    EXPECT_EQ(SoundsOf("parachute") - sounds, picked ? 1 : 0);
    EXPECT_EQ(p->unavailable, picked);
    if (picked) {
      const engine::UIImage& flash = *gm->SceneScreenFader()->image.Get();
      EXPECT_TRUE(flash.enabled()) << "a white flash";
      EXPECT_EQ(flash.color, ScreenFader::white);
    }
    if (!picked) {
      p->EndOfLifetime();
      Seconds(1);
      EXPECT_FALSE(InPlay(*p));
      continue;
    }
    Seconds(0.4);
    EXPECT_LT(p->transform().localScale().x, 0.05f * p->initialScale.x + 1e-4f);  // shrunk
    EXPECT_GT(p->transform().position().y, y + 40);                             // and risen
    Seconds(1.0);
    EXPECT_TRUE(InPlay(*p));
    Seconds(0.15);
    EXPECT_FALSE(InPlay(*p));
    EXPECT_EQ(p->transform().localScale(), p->initialScale);
  }
}

// Nobody takes it: it starts to vanish at the end of its lifetime and is home
// as soon as its canopy is below a tenth of its size.
TEST_F(ParachuteTest, UntouchedItVanishesAtTheEndOfItsLifetime) {
  Parachute* p = Drop();
  Seconds(11.9);
  EXPECT_EQ(p->pmt->currentState, ParachuteModelTransform::state::appear);
  EXPECT_LT(p->pmt->transform().localPosition().y, p->pmt->initialPosition.y - 6);  // it sank
  Seconds(0.15);
  EXPECT_EQ(p->pmt->currentState, ParachuteModelTransform::state::disappear);
  EXPECT_TRUE(p->unavailable);
  Seconds(0.5);
  EXPECT_FALSE(InPlay(*p));
  EXPECT_FALSE(p->pmt->active);
  EXPECT_EQ(p->pmt->transform().localPosition(), p->pmt->initialPosition);
}

// Sunk onto the ground (or water, or a mast) it vanishes and can no longer be picked up.
TEST_F(ParachuteTest, TouchingTheGroundEndsItsChance) {
  Parachute* p = Drop();
  Seconds(1.5);
  TouchCanopy(*p, "Ground");
  EXPECT_TRUE(p->unavailable);
  EXPECT_EQ(p->pmt->currentState, ParachuteModelTransform::state::disappear);
  const int lives = Game::lives;
  TouchCanopy(*p, "Player");
  EXPECT_EQ(Game::lives, lives);
  Seconds(0.5);
  EXPECT_FALSE(InPlay(*p));
}

// The player's plane lost: every parachute in play vanishes, one in its pickup
// animation too. Its pending timeout must not send home the parachute when it
// is back in play, and a parachute in play again has its whole life and spin.
TEST_F(ParachuteTest, ACallBackDuringThePickupLeavesTheNextAppearanceWhole) {
  Parachute* p = Drop();
  Seconds(1.2);
  TouchCanopy(*p, "Player");
  pool->CallBackAllParachutes();
  Seconds(0.5);
  ASSERT_FALSE(InPlay(*p));

  Parachute* again = Drop();
  ASSERT_EQ(again, p);
  EXPECT_FALSE(p->unavailable);
  EXPECT_NEAR(p->rot->speedZ, 10 * p->initialRotationSpeedZ, 1e-3f);  // the fast spin at entry
  Seconds(1.5);  // past the old pickup's timeout
  EXPECT_TRUE(InPlay(*p));
  EXPECT_NEAR(p->rot->speedZ, p->initialRotationSpeedZ, 0.02f * p->initialRotationSpeedZ);  // settled
  Seconds(10.3);  // 11.8 s in: still alive
  EXPECT_EQ(p->pmt->currentState, ParachuteModelTransform::state::appear);
  EXPECT_FALSE(p->unavailable);
}

}  // namespace
}  // namespace game
