/*
 * Checks the rates that FPS computes and the texts it writes them to, by running frames of known
 * length. The components are built without texts and wired afterwards, so the counting can also be
 * tested alone.
 */
#include "game/behaviours/FPS.h"

#include <cmath>

#include "engine/ui/UIText.h"
#include "tests/game/behaviours/BehaviourFixture.h"

namespace {

using namespace behaviourtest;
class FPSTest : public BehaviourFixture {
 protected:
  // An FPS component wired to three fresh texts.
  game::FPS* MakeWithTexts() {
    auto* fps = Spawn(R"({ "components": [ { "type": "FPS" } ] })")->GetComponent<game::FPS>();
    auto* texts = engine->CreateEntity("Texts");
    c = texts->AddComponent<engine::UIText>();
    a = texts->AddComponent<engine::UIText>();
    d = texts->AddComponent<engine::UIText>();
    fps->cFPS = c;
    fps->aFPS = a;
    fps->aDFPS = d;
    return fps;
  }
  engine::UIText* c = nullptr;
  engine::UIText* a = nullptr;
  engine::UIText* d = nullptr;
};

TEST_F(FPSTest, WritesWholeRatesEveryEleventhFrameAndSkipsFrozenFrames) {
  auto* fps = MakeWithTexts();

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
  // Eleven running frames are enough for the texts to be written again, so the average read next
  // dates from after the freeze.
  engine->RunFrames(11);
  EXPECT_EQ(a->text(), "60");  // the averages were not poisoned by the frozen frames

  fps->ResetAverageValues();
  EXPECT_EQ(fps->afpsCount, 0);
  EXPECT_EQ(fps->afps, 0);
}

TEST_F(FPSTest, AHalfRateRoundsUpToTheNextWholeNumber) {
  auto* fps = MakeWithTexts();
  for (int f = 0; f < 11; ++f) engine->Frame(1 / 4.5);
  // The tie must be exact: with 4.4999 or 4.5001 the text would say nothing about how halves are
  // rounded.
  ASSERT_EQ(fps->cfps, 4.5f);
  EXPECT_EQ(c->text(), "5");  // not rounded to even
  EXPECT_EQ(a->text(), "5");
}

TEST_F(FPSTest, WithoutTextsItOnlyCounts) {
  auto* fps = Spawn(R"({ "components": [ { "type": "FPS" } ] })")->GetComponent<game::FPS>();
  engine->Frame(1.0 / 30);
  EXPECT_NEAR(fps->cfps, 30, 0.01f);
  engine->RunFrames(20);
  // One frame at 30 and twenty at 60 give 1230 / 21, about 58.57: frames weigh equally, whatever
  // their length.
  EXPECT_NEAR(fps->afps, (30 + 20 * 60) / 21.0f, 0.01f);
}

}  // namespace
