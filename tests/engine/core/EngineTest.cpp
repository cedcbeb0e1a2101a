/*
 * Tests the engine's clocks, its random numbers, its trace file and what it does when a component
 * throws. Most tests make an engine, add a small component that counts or throws, run frames and
 * then read the clock, the counters or the captured stderr. Thrower and Witness work as a pair on
 * one entity: the first fails in a chosen call and the second shows that the hooks after it still
 * ran. Ordinary exceptions are caught, counted and reported once, while a LoadError passes through
 * to the caller.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace {

struct StepCounter : engine::Component {
  int fixedSteps = 0;
  float fixedDelta = 0;
  std::vector<bool> focus;
  void OnFixedUpdate() override {
    ++fixedSteps;
    // Inside a fixed step deltaTime holds the length of the step, not that of the frame.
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
  // With the time scale at 0 game time stays put, but the real clock takes the full 5 seconds on
  // top of the three frames before. The unscaled delta is cut to a third of a second.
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
  // 60 frames of 1/60 s hold 50 steps of 0.02 s; rounding may move one step over the edge.
  EXPECT_NEAR(c->fixedSteps, 50, 1);
  EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);
  EXPECT_FLOAT_EQ(e->time().deltaTime, 1.0f / 60);  // restored after the steps
  e->SetTimeScale(0);
  int before = c->fixedSteps;
  e->RunFrames(30);
  EXPECT_EQ(c->fixedSteps, before);
  e->SetTimeScale(1);
  before = c->fixedSteps;
  // A third of a second has room for 16 steps of 0.02 s, so the limit of 3 steps is a rule of its
  // own beside the cap on the delta. It keeps a slow frame from piling up more work.
  e->Frame(1.0);  // capped at 1/3 s: at most 3 steps
  EXPECT_EQ(c->fixedSteps - before, 3);
}

TEST(EngineClocks, FocusChangesReachComponentsOnce) {
  auto e = testsupport::MakeEngine();
  auto* c = e->CreateEntity("c")->AddComponent<StepCounter>();
  // The second "lost" changes nothing and must not be reported. The last event is at 0.1 s, and 10
  // frames reach about 0.167 s.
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
    // c makes the same kinds of draw as a from another seed. One differing value in 1000 rounds is
    // enough, since single values may well agree.
    differs |= x != c.Range(-3, 4);
    float f = a.Range(2.0f, 5.0f);
    EXPECT_EQ(f, b.Range(2.0f, 5.0f));
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 5.0f);
    c.Range(2.0f, 5.0f);
    glm::quat q = a.Rotation();
    // The result is dropped; the draw keeps b at the same place in its sequence as a.
    b.Rotation();
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
  EXPECT_TRUE(differs);
  // For whole numbers the upper end is left out, so (5, 5) is an empty range and (5, 2) a reversed
  // one. Both give the lower argument.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(Random, PointsInsideTheUnitSphereFillItEvenly) {
  engine::Random a(3), b(3);
  int inner = 0, positiveX = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    glm::vec3 p = a.InsideUnitSphere();
    // Equal points from equal seeds also show that both generators use up the same number of
    // draws, however many a point takes.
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
  // Destroy takes effect at the end of this frame, so the third frame is the one that must lack
  // the section. The second is left unchecked.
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

namespace {

// Throws from the call it is told to, and counts what it runs.
struct Thrower : engine::Component {
  explicit Thrower(std::string in = "", bool dataError = false) : in(std::move(in)), dataError(dataError) {}
  // Name of the call that throws; a name that matches none of the Throw calls makes the component
  // harmless.
  std::string in;
  // Chooses a LoadError, which ends the run, over an ordinary exception, which the engine catches.
  bool dataError;
  int ticks = 0;
  engine::RoutineHandle boom;

  static void Register(engine::Registry& r) { r.Register<Thrower>("Thrower").Operation("Fire", &Thrower::Fire); }
  void Throw(const char* where) {
    // Compares text, so the names in the tests must match the strings passed here exactly, "a
    // routine" included.
    if (in != where) return;
    if (dataError) throw engine::LoadError("broken.json: /x: expected a number");
    throw std::runtime_error("boom");
  }
  void Fire() { Throw("Fire"); }
  engine::Routine Boom() {
    for (;;) {
      // Waits before it throws, so the exception comes when the engine resumes the routine and not
      // inside StartRoutine.
      co_await engine::NextFrame();
      Throw("a routine");
    }
  }
  engine::Routine Tick() {
    for (;;) {
      // Counts the first run inside StartRoutine too: one tick in OnStart and one in each of the
      // next four frames make 5 after five frames.
      ++ticks;
      co_await engine::NextFrame();
    }
  }
  void OnCreate() override { Throw("OnCreate"); }
  void OnEnable() override { Throw("OnEnable"); }
  void OnStart() override {
    // Both routines start before OnStart can throw, so the tick count holds in that case as well.
    boom = StartRoutine(Boom());
    StartRoutine(Tick());
    Throw("OnStart");
  }
  void OnFixedUpdate() override { Throw("OnFixedUpdate"); }
  void OnUpdate() override { Throw("OnUpdate"); }
  void OnLateUpdate() override { Throw("OnLateUpdate"); }
  void OnApplicationFocus(bool) override { Throw("OnApplicationFocus"); }
  void OnDisable() override { Throw("OnDisable"); }
  void OnDestroy() override { Throw("OnDestroy"); }
};

// Stands after the thrower on its entity: its hooks show that the frame went on.
struct Witness : engine::Component {
  explicit Witness(std::vector<std::string>& heard) : heard(heard) {}
  // Refers to the test's own list, which has to outlive this component.
  std::vector<std::string>& heard;
  void OnCreate() override { heard.push_back("OnCreate"); }
  void OnEnable() override { heard.push_back("OnEnable"); }
  void OnStart() override { heard.push_back("OnStart"); }
  void OnFixedUpdate() override { heard.push_back("OnFixedUpdate"); }
  void OnUpdate() override { heard.push_back("OnUpdate"); }
  void OnLateUpdate() override { heard.push_back("OnLateUpdate"); }
  void OnApplicationFocus(bool) override { heard.push_back("OnApplicationFocus"); }
  void OnDisable() override { heard.push_back("OnDisable"); }
  void OnDestroy() override { heard.push_back("OnDestroy"); }
};

TEST(EngineExceptions, AThrowingCallIsReportedOnceWithTypeAndEntityAndTheFrameGoesOn) {
  for (const char* where : {"OnCreate", "OnEnable", "OnStart", "OnFixedUpdate", "OnUpdate", "OnLateUpdate",
                            "OnApplicationFocus", "a routine", "Fire", "a bound operation", "OnDisable", "OnDestroy"}) {
    SCOPED_TRACE(where);
    auto e = testsupport::MakeEngine();
    Thrower::Register(e->registry());
    testing::internal::CaptureStderr();
    engine::Entity* gun = e->CreateEntity("Gun");
    // A bound operation is Fire called through a button's reference.
    auto* thrower = gun->AddComponent<Thrower>(std::string(where) == "a bound operation" ? "Fire" : where);
    std::vector<std::string> heard;
    gun->AddComponent<Witness>(heard);
    engine::OperationRef op;
    op.target = thrower;
    op.call = [](engine::Component& c) { static_cast<Thrower&>(c).Fire(); };
    for (int i = 0; i < 5; ++i) {
      e->Frame();
      // Alternates from lost to gained, so each pass is a real change and the focus hooks run;
      // setting the same state again would not reach them.
      e->SetApplicationFocus(i % 2 == 1);
      e->registry().Invoke(*thrower, "Fire");  // as an animation event calls it
      op.Invoke();
    }
    EXPECT_EQ(thrower->ticks, 5) << "the owner's other routine runs on";
    EXPECT_EQ(e->routines().IsRunning(thrower->boom), std::string(where) != "a routine") << "it ends where it threw";
    // Runs OnDisable and OnDestroy while stderr is still captured and while the list the Witness
    // writes to still exists.
    e->DestroyImmediate(gun);
    const std::string err = testing::internal::GetCapturedStderr();

    const std::string line = std::string("Thrower on 'Gun': ") + (std::string(where) == "a bound operation" ? "a bound operation" : where) +
                             " threw: boom (the frame goes on without it)";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    // The first and last match are the same place, so the line appears once even where the call
    // threw in all five frames.
    EXPECT_EQ(err.find(line), err.rfind(line)) << "told once: " << err;
    EXPECT_GE(e->exceptionsCaught(), 1u);
    for (const char* hook : {"OnCreate", "OnEnable", "OnStart", "OnUpdate", "OnLateUpdate", "OnApplicationFocus",
                             "OnDisable", "OnDestroy"})
      EXPECT_NE(std::find(heard.begin(), heard.end(), hook), heard.end()) << hook;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "OnUpdate"), 5);
  }
}

TEST(EngineExceptions, RepeatsAreCountedNotShown) {
  auto e = testsupport::MakeEngine();
  Thrower::Register(e->registry());
  e->CreateEntity("Gun")->AddComponent<Thrower>("OnUpdate");
  e->CreateEntity("Other Gun")->AddComponent<Thrower>("OnUpdate");
  testing::internal::CaptureStderr();
  e->RunFrames(30);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << "one line per entity: " << err;
  // Two components throwing in each of 30 frames make 60, though only two lines are printed.
  EXPECT_EQ(e->exceptionsCaught(), 60u);
}

TEST(EngineExceptions, ADataErrorStillEndsTheRun) {
  for (const char* where : {"OnUpdate", "a routine", "Fire"}) {
    SCOPED_TRACE(where);
    auto e = testsupport::MakeEngine();
    Thrower::Register(e->registry());
    auto* thrower = e->CreateEntity("Gun")->AddComponent<Thrower>(where, true);
    // The routine and OnUpdate cases throw out of RunFrames. The Fire case gets through the frames
    // and throws from Invoke.
    EXPECT_THROW(
        {
          e->RunFrames(3);
          e->registry().Invoke(*thrower, "Fire");
        },
        engine::LoadError);
    EXPECT_EQ(e->exceptionsCaught(), 0u);
  }
}

}  // namespace
