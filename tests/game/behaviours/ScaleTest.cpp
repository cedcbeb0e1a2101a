/*
 * Checks that Scale multiplies its entity's starting scale by a ratio whose rate falls over time,
 * so that growth turns into shrinking. When the ratio would reach zero, a flag decides whether the
 * parent is destroyed or the last positive scale is kept.
 */
#include "game/behaviours/Scale.h"

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using ScaleTest = BehaviourFixture;

TEST_F(ScaleTest, RateDecaysSoTheScaleRisesThenFallsAndThenTheParentGoes) {
  auto* parent = Spawn(R"({ "name": "Ripple", "children": [ { "name": "Ring", "scale": [2, 1, 2],
      "components": [ { "type": "Scale", "speed": 1, "release": 2, "destroyParentOnZeroScale": true } ] } ] })");
  // The handle can still be tested once the entity is destroyed; the raw pointer could not.
  engine::Handle<engine::Entity> p(parent);
  auto* ring = parent->FindChild("Ring");
  Seconds(0.5);
  EXPECT_NEAR(ring->GetComponent<game::Scale>()->ratio, 1.25f, 0.01f);  // 1 + t - t^2
  ExpectVec(ring->transform().localScale(), glm::vec3(2, 1, 2) * ring->GetComponent<game::Scale>()->ratio);
  // At 1.55 s the ratio is 1 + 1.55 - 2.4025, about 0.15, so the parent must still exist.
  Seconds(1.55 - 0.5);
  EXPECT_TRUE(p);
  EXPECT_GT(ring->transform().localScale().x, 0);
  Seconds(0.15);  // zero at about 1.62 s
  EXPECT_FALSE(p);
}

TEST_F(ScaleTest, WithoutTheFlagItKeepsTheLastPositiveScaleAndPlayRestarts) {
  auto* e = Spawn(R"({ "components": [ { "type": "Scale", "speed": 1, "release": 2 } ] })");
  auto* s = e->GetComponent<game::Scale>();
  Seconds(2);
  const glm::vec3 last = e->transform().localScale();
  EXPECT_GT(last.x, 0);
  // Near zero the ratio falls by about 2.24 / 60 = 0.037 a frame, so the last positive scale lies
  // well below 0.2.
  EXPECT_LT(last.x, 0.2f);
  Seconds(1);
  ExpectVec(e->transform().localScale(), last);
  // The flag stays true even though the scale has stopped changing, so it does not signal the end
  // of the shrinking.
  EXPECT_TRUE(s->running);
  // A caller that plays again sets speed first, since it decayed.
  s->speed = 1;
  s->Play();
  engine->Frame();
  EXPECT_GT(e->transform().localScale().x, 1.0f);
  s->Stop();
  const glm::vec3 held = e->transform().localScale();
  Seconds(0.2);
  ExpectVec(e->transform().localScale(), held);
}

TEST_F(ScaleTest, NotPlayingOnAwakeWaitsForPlay) {
  auto* e = Spawn(R"({ "components": [ { "type": "Scale", "speed": 1, "release": 0, "playOnAwake": false } ] })");
  Seconds(0.5);
  ExpectVec(e->transform().localScale(), {1, 1, 1});
  e->GetComponent<game::Scale>()->Play();
  Seconds(0.5);
  // With release 0 the rate stays at 1, so half a second gives 1.5; the time before Play must not
  // count.
  EXPECT_NEAR(e->transform().localScale().x, 1.5f, 0.02f);
}

}  // namespace
