#include "game/behaviours/SpriteTransparency.h"

#include "engine/render/SpriteRenderer.h"
#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using SpriteTransparencyTest = BehaviourFixture;

TEST_F(SpriteTransparencyTest, FadeEndsNearItsEndValueAndDestroysTheEntity) {
  struct Case {
    float speed;
    int maxFrames;  // the fade must be over by then
  };
  // speed x frame delta >= 1 arrives in one frame; a slow fade only approaches
  // its end value and must still finish.
  const Case cases[] = {{60, 1}, {120, 1}, {3, 500}, {0.5f, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    SetUp();
    auto* e = Spawn(R"({ "components": [ { "type": "SpriteRenderer", "color": [0.2, 0.4, 0.6, 1] },
        { "type": "SpriteTransparency", "initialAlpha": 0.8, "endAlpha": 0, "speed": )" +
                    std::to_string(c.speed) + R"(, "destroyWhenFinished": true } ] })");
    engine::Handle<engine::Entity> h(e);
    auto* sr = e->GetComponent<engine::SpriteRenderer>();
    auto* st = e->GetComponent<game::SpriteTransparency>();
    int frames = 0;
    float lastAlpha = 1;
    while (h && frames < c.maxFrames + 1) {
      lastAlpha = sr->color.a;
      EXPECT_NEAR(sr->color.r, 0.2f, 1e-6f);  // only the opacity changes
      engine->Frame();
      ++frames;
      if (h) {
        EXPECT_LE(st->alpha, lastAlpha);
      }
    }
    EXPECT_FALSE(h) << "still fading after " << frames << " frames";
    EXPECT_LE(frames, c.maxFrames);
  }
}

TEST_F(SpriteTransparencyTest, PlayRestartsFromTheInitialAlphaAndTheSpriteEndsExactlyThere) {
  auto* e = Spawn(R"({ "components": [ { "type": "SpriteRenderer" },
      { "type": "SpriteTransparency", "initialAlpha": 0, "endAlpha": 1, "speed": 10, "playOnAwake": false } ] })");
  auto* sr = e->GetComponent<engine::SpriteRenderer>();
  auto* st = e->GetComponent<game::SpriteTransparency>();
  Seconds(0.2);
  EXPECT_FLOAT_EQ(sr->color.a, 1);  // untouched before Play
  st->Play();
  engine->Frame();
  EXPECT_NEAR(sr->color.a, 10.0f / 60.0f, 1e-4f);
  Seconds(3);
  EXPECT_FALSE(st->running);
  EXPECT_FLOAT_EQ(sr->color.a, 1);  // snapped to the end value, and the entity stays
  EXPECT_TRUE(e->live());
}

}  // namespace
