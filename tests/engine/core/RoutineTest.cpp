/*
 * Runs coroutine routines on a headless engine and checks in which frames they resume and what
 * ends them. Probe notes the frame number after each wait, so a test starts a routine, steps
 * frames and compares the list. Every test starts with frame 1 already run, which makes frame 2
 * the earliest one that can be noted.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace {

// Frame counts below use the fixed headless delta of 1/60 s.
struct Probe : engine::Component {
  std::vector<uint64_t> resumedAt;  // frame numbers
  engine::RoutineHandle handle;

  engine::Routine Wait(engine::WaitKind kind, double seconds, int repeats) {
    for (int i = 0; i < repeats; ++i) {
      switch (kind) {
        case engine::WaitKind::ScaledSeconds: co_await engine::WaitForSeconds(seconds); break;
        case engine::WaitKind::RealSeconds: co_await engine::WaitForSecondsRealtime(seconds); break;
        case engine::WaitKind::NextFrame: co_await engine::NextFrame(); break;
        case engine::WaitKind::EndOfFrame: co_await engine::WaitForEndOfFrame(); break;
        // Other kinds do not suspend, so the frame is noted at once.
        default: break;
      }
      resumedAt.push_back(engine().time().frameCount);
    }
  }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = testsupport::MakeEngine();
    probe = engine->CreateEntity("probe")->AddComponent<Probe>();
    engine->Frame();  // frame 1
  }
  std::unique_ptr<engine::Engine> engine;
  // Not owned; it points into the current engine and is replaced with it in SetUp.
  Probe* probe = nullptr;
};

TEST_F(Routines, EachWaitKindAtTimeScaleOneAndZero) {
  struct Case {
    const char* name;
    engine::WaitKind kind;
    double seconds;
    float timeScale;
    std::vector<uint64_t> expected;  // frames at which it resumes, started in frame 1, run to frame 40
  };
  // At 1/60 s a frame, 0.25 s is 15 frames: started in frame 1, the wait ends in frame 16 and the
  // second one in 31. Time scale 0 freezes only scaled waits longer than zero. The end-of-frame
  // wait starts after frame 1 is over, so it first resumes in frame 2.
  const Case cases[] = {
      {"next frame", engine::WaitKind::NextFrame, 0, 1, {2, 3}},
      {"next frame, paused", engine::WaitKind::NextFrame, 0, 0, {2, 3}},
      {"scaled 0.25 s", engine::WaitKind::ScaledSeconds, 0.25, 1, {16, 31}},
      {"scaled, paused: frozen", engine::WaitKind::ScaledSeconds, 0.25, 0, {}},
      {"scaled 0 s means next frame", engine::WaitKind::ScaledSeconds, 0, 0, {2, 3}},
      {"real 0.25 s", engine::WaitKind::RealSeconds, 0.25, 1, {16, 31}},
      {"real 0.25 s, paused", engine::WaitKind::RealSeconds, 0.25, 0, {16, 31}},
      {"end of frame", engine::WaitKind::EndOfFrame, 0, 0, {2, 3}},
  };
  for (const auto& c : cases) {
    // Each case needs a new engine and probe: with the old ones the frame count would already be
    // 40, the loop below would not run, and resumedAt would hold earlier results.
    SetUp();
    engine->SetTimeScale(c.timeScale);
    probe->StartRoutine(probe->Wait(c.kind, c.seconds, 2));
    while (engine->time().frameCount < 40) engine->Frame();
    EXPECT_EQ(probe->resumedAt, c.expected) << c.name;
  }
}

TEST_F(Routines, StoppedByHandleByOwnerOrFromInsideItself) {
  probe->handle = probe->StartRoutine(probe->Wait(engine::WaitKind::NextFrame, 0, 100));
  engine->RunFrames(2);
  EXPECT_EQ(probe->resumedAt.size(), 2u);
  EXPECT_TRUE(engine->routines().IsRunning(probe->handle));
  probe->StopRoutine(probe->handle);
  // StopRoutine also clears the handle it is given.
  EXPECT_FALSE(probe->handle);
  engine->RunFrames(2);
  EXPECT_EQ(probe->resumedAt.size(), 2u);

  probe->StartRoutine(probe->Wait(engine::WaitKind::NextFrame, 0, 100));
  probe->StartRoutine(probe->Wait(engine::WaitKind::NextFrame, 0, 100));
  engine->Frame();
  // Two routines resumed once each, on top of the 2 entries from before.
  EXPECT_EQ(probe->resumedAt.size(), 4u);
  probe->StopAllRoutines();
  engine->RunFrames(2);
  EXPECT_EQ(probe->resumedAt.size(), 4u);
  EXPECT_EQ(engine->routines().activeCount(), 0u);

  // A routine that stops all of its owner's routines, itself included, ends cleanly.
  auto selfStop = [](Probe& p, int& after) -> engine::Routine {
    co_await engine::NextFrame();
    // Stopping does not cut off the running body: it goes on to its next co_await, so the first
    // increment happens and the second does not.
    p.StopAllRoutines();
    ++after;
    co_await engine::NextFrame();
    ++after;
  };
  // The coroutine keeps a reference to this, so it must outlive the routine.
  int after = 0;
  probe->StartRoutine(selfStop(*probe, after));
  engine->RunFrames(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(engine->routines().activeCount(), 0u);
}

TEST_F(Routines, RoutinesDieWithTheirOwnersEntity) {
  probe->StartRoutine(probe->Wait(engine::WaitKind::ScaledSeconds, 0.1, 100));
  engine::Entity* e = &probe->entity();
  engine->Destroy(e);
  engine->Frame();
  EXPECT_EQ(engine->routines().activeCount(), 0u);
  // 30 frames are 0.5 s, well past the 0.1 s wait, so a surviving routine would come due here.
  engine->RunFrames(30);  // nothing left to resume into freed memory (ASan watches)
}

TEST_F(Routines, AComponentCanStartARoutineOnAnothersBehalf) {
  auto* other = engine->CreateEntity("other")->AddComponent<Probe>();
  // The body runs on probe and writes to its resumedAt, but the owner is the component whose
  // StartRoutine was called. Deactivating that owner's entity therefore halts it while probe stays
  // active.
  other->StartRoutine(probe->Wait(engine::WaitKind::NextFrame, 0, 5));
  engine->Frame();
  EXPECT_EQ(probe->resumedAt.size(), 1u);
  other->entity().SetActive(false);  // the routine belongs to `other`
  engine->RunFrames(3);
  EXPECT_EQ(probe->resumedAt.size(), 1u);
}

}  // namespace
