/*
 * Checks that Pulse enlarges its entity at once and lets it shrink back to the scale it had at
 * creation, even while the game is paused.
 */
#include "game/behaviours/Pulse.h"

#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using PulseTest = BehaviourFixture;

TEST_F(PulseTest, SwellsToStartRatioAndSettlesBackOnRealTime) {
  for (float timeScale : {1.0f, 0.0f}) {  // real time: the same pulse while paused
    SCOPED_TRACE(timeScale);
    SetUp();
    auto* e = Spawn(R"({ "scale": [2, 2, 2], "components": [ { "type": "Pulse" } ] })");
    auto* p = e->GetComponent<game::Pulse>();
    engine->SetTimeScale(timeScale);
    p->Begin(1);
    // After this frame the speed is about 1.983 and the ratio about 1.167, so the scale of 2 reads
    // about 2.334.
    engine->Frame();
    // speed 2 - 1/60, ratio 1.2 - speed/60
    EXPECT_NEAR(e->transform().localScale().x, 2 * (1.2f - (2 - 1 / 60.f) / 60.f), 1e-4f);
    int frames = 1;
    // The limit of 100 frames turns a pulse that does not end into a failed check instead of a
    // hang.
    while (p->running && frames < 100) {
      engine->Frame();
      ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 0.1, 0.02);  // back to its size in about 0.1 s
    ExpectVec(e->transform().localScale(), {2, 2, 2});
  }
}

TEST_F(PulseTest, ResetInTheSameFrameRestoresTheCreationScaleForGood) {
  auto* e = Spawn(R"({ "scale": [1, 3, 1], "components": [ { "type": "Pulse" } ] })");
  auto* p = e->GetComponent<game::Pulse>();
  // Changed after creation, so the result shows which of the two scales the reset goes back to.
  e->transform().SetLocalScale({5, 5, 5});
  p->Begin(2);
  p->ResetToInitialAndEnd();
  Seconds(0.5);
  ExpectVec(e->transform().localScale(), {1, 3, 1});
  EXPECT_FALSE(p->running);
}

}  // namespace
