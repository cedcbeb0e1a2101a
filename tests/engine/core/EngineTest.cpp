#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace {

struct StepCounter : engine::Component {
  int fixedSteps = 0;
  float fixedDelta = 0;
  std::vector<bool> focus;
  void OnFixedUpdate() override {
    ++fixedSteps;
    fixedDelta = engine().time().deltaTime;
  }
  void OnApplicationFocus(bool f) override { focus.push_back(f); }
};

TEST(EngineClocks, DeltasScaleCapAndSmooth) {
  auto e = testsupport::MakeEngine();
  e->Frame();
  EXPECT_FLOAT_EQ(e->time().deltaTime, 1.0f / 60);
  EXPECT_FLOAT_EQ(e->time().smoothDeltaTime, 1.0f / 60);
  e->SetTimeScale(0.5f);
  e->Frame();
  EXPECT_FLOAT_EQ(e->time().deltaTime, 0.5f / 60);
  EXPECT_GT(e->time().smoothDeltaTime, 0.5f / 60);  // smoothed, so still on its way down
  e->SetTimeScale(0);
  e->Frame();
  EXPECT_EQ(e->time().deltaTime, 0);
  EXPECT_EQ(e->time().smoothDeltaTime, 0);
  EXPECT_FLOAT_EQ(e->time().unscaledDeltaTime, 1.0f / 60);
  double gameTime = e->time().time;
  e->Frame(5.0);  // a stall
  EXPECT_EQ(e->time().time, gameTime);
  EXPECT_NEAR(e->time().realTime, 3.0 / 60 + 5.0, 1e-9);
  EXPECT_FLOAT_EQ(e->time().unscaledDeltaTime, 1.0f / 3);
  e->SetTimeScale(1);
  e->Frame(5.0);
  EXPECT_FLOAT_EQ(e->time().deltaTime, 1.0f / 3);  // capped, so nothing tunnels
}

TEST(EngineClocks, FixedStepsRunAtFiftyHertzOfScaledTime) {
  auto e = testsupport::MakeEngine();
  auto* c = e->CreateEntity("c")->AddComponent<StepCounter>();
  e->RunFrames(60);  // one second
  EXPECT_NEAR(c->fixedSteps, 50, 1);
  EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);
  EXPECT_FLOAT_EQ(e->time().deltaTime, 1.0f / 60);  // restored after the steps
  e->SetTimeScale(0);
  int before = c->fixedSteps;
  e->RunFrames(30);
  EXPECT_EQ(c->fixedSteps, before);
  e->SetTimeScale(1);
  before = c->fixedSteps;
  e->Frame(1.0);  // capped at 1/3 s: at most 3 steps
  EXPECT_EQ(c->fixedSteps - before, 3);
}

TEST(EngineClocks, FocusChangesReachComponentsOnce) {
  auto e = testsupport::MakeEngine();
  auto* c = e->CreateEntity("c")->AddComponent<StepCounter>();
  e->SetInputScript(engine::InputScript::Parse("0.05 focus lost\n0.06 focus lost\n0.1 focus gained\n", "s"));
  e->RunFrames(10);
  EXPECT_EQ(c->focus, (std::vector<bool>{false, true}));
  EXPECT_TRUE(e->applicationFocused());
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  engine::Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(-3, 4);
    EXPECT_EQ(x, b.Range(-3, 4));
    EXPECT_GE(x, -3);
    EXPECT_LT(x, 4);
    differs |= x != c.Range(-3, 4);
    float f = a.Range(2.0f, 5.0f);
    EXPECT_EQ(f, b.Range(2.0f, 5.0f));
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 5.0f);
    c.Range(2.0f, 5.0f);
    glm::quat q = a.Rotation();
    b.Rotation();
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(Random, PointsInsideTheUnitSphereFillItEvenly) {
  engine::Random a(3), b(3);
  int inner = 0, positiveX = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    glm::vec3 p = a.InsideUnitSphere();
    ASSERT_EQ(p, b.InsideUnitSphere());
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    inner += glm::length(p) < 0.5f;
    positiveX += p.x > 0;
  }
  // The inner half-radius ball holds an eighth of the volume; no side is favoured.
  EXPECT_NEAR(inner / double(n), 0.125, 0.01);
  EXPECT_NEAR(positiveX / double(n), 0.5, 0.02);
}

}  // namespace

namespace {

TEST(EngineTrace, SectionsOfADestroyedOwnerGoAwayWithIt) {
  testsupport::TempDir dir;
  auto e = testsupport::MakeEngine();
  e->EnableTrace(dir.File("t.jsonl"));
  auto* owner = e->CreateEntity("owner")->AddComponent<StepCounter>();
  e->AddTraceSection("probe", [owner](void* j) {
    (*static_cast<nlohmann::json*>(j))["steps"] = owner->fixedSteps;  // would dangle without the owner rule
  }, owner);
  e->Frame();
  e->Destroy(&owner->entity());
  e->Frame();
  e->Frame();
  std::istringstream lines(testsupport::ReadFile(dir.File("t.jsonl")));
  std::vector<nlohmann::json> frames;
  for (std::string l; std::getline(lines, l);) frames.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(frames[0].contains("probe"));
  EXPECT_FALSE(frames[2].contains("probe"));
}

}  // namespace
