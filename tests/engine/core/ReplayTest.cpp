/*
 * Records a run whose background load is paced by measured time, then feeds the recorded piece
 * counts and frame deltas to a second engine and expects the same load progress frame by frame.
 * The recorder is attached before the load starts, closes each frame after the engine has run it,
 * and is finished before the file is read. A second test covers the syntax of the load count on a
 * frame line.
 */
#include "engine/core/Replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "tests/engine/core/CoreTestComponents.h"
#include "tests/support/TestSupport.h"

namespace {

// A window builds as much of a background load as its measured budget lets it;
// the replay builds the same pieces in the same frames, on any machine.
TEST(Replay, BackgroundLoadPiecesAreRecordedAndPlayedBack) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.File("scenes"));
  std::string scene = R"({ "entities": [)";
  for (int i = 0; i < 30; ++i) scene += std::string(i ? "," : "") + R"({ "name": "n)" + std::to_string(i) + "\" }";
  testsupport::WriteFile(dir.File("scenes/many.json"), scene + "] }");

  struct Run {
    std::unique_ptr<engine::Engine> engine = testsupport::MakeEngine();
    std::vector<int> pieces;
    // 0 means not done yet, so only the first frame that sees the load finished is stored.
    uint64_t doneInFrame = 0;
    explicit Run(const std::string& assets) {
      coretest::RegisterAll(*engine);
      engine->assets().AddDir(assets);
      engine->LoadSceneNow("core_second");
    }
  };
  Run window(dir.path());
  window.engine->measuredLoadBudget = true;
  window.engine->backgroundLoadingPriority = engine::LoadingPriority::Low;
  engine::ReplayHeader header;
  header.scene = "core_second";
  header.screenWidth = 1280;
  header.screenHeight = 720;
  engine::ReplayRecorder recorder(dir.File("run.replay"), header);
  recorder.Attach(*window.engine, 1280, 720);
  auto op = window.engine->LoadSceneAsync("many");
  for (int f = 0; f < 40; ++f) {
    window.engine->Frame();
    recorder.EndFrame(*window.engine, 1280, 720);
    window.pieces.push_back(window.engine->lastLoadPieces());
    if (op->isDone && !window.doneInFrame) window.doneInFrame = window.engine->time().frameCount;
  }
  recorder.Finish(*window.engine);
  // Without this, a load that finished in neither run would leave doneInFrame at 0 in both, and
  // the comparison at the end would pass.
  ASSERT_TRUE(op->isDone);

  const engine::Replay replay = engine::Replay::Load(dir.File("run.replay"));
  ASSERT_EQ(replay.frames.size(), 40u);
  Run played(dir.path());
  auto again = played.engine->LoadSceneAsync("many");
  for (const auto& frame : replay.frames) {
    // One count is pushed per pass, so played.pieces.size() is the index of the current frame. A
    // frame that built nothing reads back as -1, not 0: window counts of 0 and 3 are expected as
    // -1 and 3.
    EXPECT_EQ(frame.loadPieces, played.pieces.size() < window.pieces.size() && window.pieces[played.pieces.size()] > 0
                                    ? window.pieces[played.pieces.size()]
                                    : -1);
    // Holds for the coming frame, so it has to be set before each Frame call.
    played.engine->SetLoadPiecesForNextFrame(frame.loadPieces);
    played.engine->Frame(frame.delta);
    played.pieces.push_back(played.engine->lastLoadPieces());
    if (again->isDone && !played.doneInFrame) played.doneInFrame = played.engine->time().frameCount;
  }
  EXPECT_EQ(played.pieces, window.pieces);
  EXPECT_EQ(played.doneInFrame, window.doneInFrame);
}

TEST(Replay, AFrameLineWithABadLoadCountIsRefused) {
  for (const char* bad : {"frame 1 0.1 load", "frame 1 0.1 load 0", "frame 1 0.1 load x", "frame 1 0.1 loads 3",
                          "frame 1 0.1 load 3 more"}) {
    try {
      engine::Replay::Parse(std::string("wingover-replay 1\n") + bad + "\n", "bad.replay");
      ADD_FAILURE() << "accepted " << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("bad.replay:2: expected 'frame 1 <seconds>'"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(engine::Replay::Parse("wingover-replay 1\nframe 1 0.1 load 7\n", "ok.replay").frames[0].loadPieces, 7);
}

}  // namespace
