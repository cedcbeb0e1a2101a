// The one-shot effects, small: tests/data/scenes/effects_small.json, a game
// manager with GameIndependents and a pool of the tests' own effect templates
// parked at (0, -100, 0): 10 debris pieces (mass 2, spreadForce 10, no drag, on
// the "Debris" layer that does not collide with itself), 3 ripples (scale speed
// 2, spread 1), 2 crash and 2 explosion bursts. Headless with physics; the
// scene has had its first frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "game/RegisterGame.h"
#include "game/pool/GameIndependents.h"
#include "game/pool/GameObjectPool.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = MakeEngine();
    engine::RegisterPhysics(*engine);
    engine::RegisterRenderTypes(*engine);
    game::RegisterComponents(engine->registry());
    Load();
    engine->Frame();
  }
  // A fresh scene whose first frame has not run yet.
  void Load() {
    engine->LoadSceneNow("effects_small");
    fx = engine->FindComponent<game::GameIndependents>();
    pool = engine->FindComponent<game::GameObjectPool>();
    ASSERT_TRUE(fx && pool);
  }
  void Frames(int n) { engine->RunFrames(n); }
  // Whole frames covering `s` seconds, and one more.
  void Seconds(double s) { engine->RunFrames(static_cast<int>(s * 60.0 + 1e-6) + 1); }
  template <class Record>
  static int InPlay(const std::vector<Record>& records) {
    int n = 0;
    for (const Record& r : records) n += r.inGame ? 1 : 0;
    return n;
  }

  std::unique_ptr<engine::Engine> engine;
  game::GameIndependents* fx = nullptr;
  game::GameObjectPool* pool = nullptr;
};

}  // namespace testsupport
