// Water ripples of the small effects scene (scaler speed 2, spread 1, no
// release; fade from 0.8): each grows at its own speed within the spread and
// fades, and stops, parked but whole, after its lifetime.
#include "game/pool/WaterRipple.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/render/SpriteRenderer.h"
#include "game/behaviours/Scale.h"
#include "game/behaviours/SpriteTransparency.h"
#include "tests/support/EffectsFixture.h"

namespace game {
namespace {

using WaterRippleTest = testsupport::EffectsTest;

TEST_F(WaterRippleTest, RipplesStartedTogetherGrowAtDifferentSpeedsWithinTheSpread) {
  std::set<float> speeds;
  for (int round = 0; round < 4; ++round) {
    WaterRipple* made[3];
    for (WaterRipple*& w : made) {
      fx->WaterRippleEffect(glm::vec3(0));
      ASSERT_TRUE(fx->invokedWaterRipple);
      w = fx->invokedWaterRipple.Get();
    }
    Seconds(1.0);
    for (WaterRipple* w : made) {
      EXPECT_FLOAT_EQ(w->defaultScaleSpeed, 2.0f);
      const float speed = w->sc->speed;
      EXPECT_GE(speed, 1.0f);
      EXPECT_LE(speed, 3.0f);
      speeds.insert(speed);
      // Grown by its own speed over the 61 frames, and fading.
      EXPECT_NEAR(w->transform().localScale().x, 1 + speed * 61 / 60, 1e-3f);
      const float alpha = w->entity().GetComponent<engine::SpriteRenderer>()->color.a;
      EXPECT_LT(alpha, 0.8f);
      EXPECT_GT(alpha, 0.0f);
    }
    EXPECT_NE(made[0]->transform().localScale().x, made[1]->transform().localScale().x);
    Seconds(WaterRipple::lifetime - 1.0);
    ASSERT_EQ(InPlay(pool->pooledWaterRipple), 0);
  }
  EXPECT_EQ(speeds.size(), 12u);
}

TEST_F(WaterRippleTest, BackHomeItStopsFadingAndGrowingAndItsNextRunStartsSmall) {
  fx->WaterRippleEffect(glm::vec3(0));
  WaterRipple* w = fx->invokedWaterRipple.Get();
  ASSERT_NE(w, nullptr);
  engine::Handle<engine::Entity> entity(&w->entity());
  Seconds(WaterRipple::lifetime);
  EXPECT_EQ(InPlay(pool->pooledWaterRipple), 0);
  EXPECT_FALSE(w->st->running);
  EXPECT_FALSE(w->sc->running);
  const float parkedScale = w->transform().localScale().x;
  Seconds(1.0);
  ASSERT_TRUE(entity);  // neither the fade nor the scaler destroyed anything
  EXPECT_TRUE(pool->entity().activeSelf());
  EXPECT_FLOAT_EQ(w->transform().localScale().x, parkedScale);

  fx->WaterRippleEffect(glm::vec3(0));
  ASSERT_EQ(fx->invokedWaterRipple.Get(), w);
  engine->Frame();
  EXPECT_NEAR(w->transform().localScale().x, 1 + w->sc->speed / 60, 1e-3f);
  EXPECT_NEAR(w->entity().GetComponent<engine::SpriteRenderer>()->color.a, 0.8f, 0.05f);
}

}  // namespace
}  // namespace game
