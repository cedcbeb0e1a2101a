#include "game/behaviours/FPS.h"

#include <cmath>

#include "engine/ui/UIText.h"
#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
using FPSTest = BehaviourFixture;

TEST_F(FPSTest, WritesWholeRatesEveryEleventhFrameAndSkipsFrozenFrames) {
  auto* e = Spawn(R"({ "components": [ { "type": "FPS" } ] })");
  auto* fps = e->GetComponent<game::FPS>();
  auto* texts = engine->CreateEntity("Texts");
  auto* c = texts->AddComponent<engine::UIText>();
  auto* a = texts->AddComponent<engine::UIText>();
  auto* d = texts->AddComponent<engine::UIText>();
  fps->cFPS = c;
  fps->aFPS = a;
  fps->aDFPS = d;

  engine->RunFrames(10);
  EXPECT_EQ(c->text(), "");
  engine->Frame();
  EXPECT_EQ(c->text(), "60");
  EXPECT_EQ(a->text(), "60");
  EXPECT_EQ(d->text(), "0");

  engine->SetTimeScale(0);  // frozen: the frame delta is 0
  engine->RunFrames(30);
  EXPECT_TRUE(std::isfinite(fps->afps));
  EXPECT_TRUE(std::isfinite(fps->adfps));
  engine->SetTimeScale(1);
  engine->RunFrames(11);
  EXPECT_EQ(a->text(), "60");  // the averages were not poisoned by the frozen frames

  fps->ResetAverageValues();
  EXPECT_EQ(fps->afpsCount, 0);
  EXPECT_EQ(fps->afps, 0);
}

TEST_F(FPSTest, WithoutTextsItOnlyCounts) {
  auto* fps = Spawn(R"({ "components": [ { "type": "FPS" } ] })")->GetComponent<game::FPS>();
  engine->Frame(1.0 / 30);
  EXPECT_NEAR(fps->cfps, 30, 0.01f);
  engine->RunFrames(20);
  EXPECT_NEAR(fps->afps, (30 + 20 * 60) / 21.0f, 0.01f);
}

}  // namespace
