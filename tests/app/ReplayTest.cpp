// Whole games recorded with --record and checked with --replay, through the
// real executable.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using testsupport::RunWingover;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

class ReplayTest : public ::testing::Test {
 protected:
  // A headless game flown by the demo pilot; with `scene` "", a whole run from
  // the start-up, the pilot pressing Return in the menu.
  std::string Record(const std::string& name, const std::string& seconds, const std::string& scene = "game") {
    const std::string file = dir.File(name);
    std::string out;
    std::vector<std::string> args = {"--record", file, "--headless", "--seed", "4", "--seconds", seconds, "--prefs",
                                     dir.File("prefs.db")};
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    const int rc = RunWingover(args, &out);
    EXPECT_EQ(rc, 0) << out;
    return file;
  }
  int Replay(const std::string& file, std::string& out) { return RunWingover({"--replay", file}, &out); }

  testsupport::TempDir dir;
};

TEST_F(ReplayTest, AnAutopilotRunReplaysVerifiedAndAMovedEventDivergesAtItsFrame) {
  // From the start-up, whose menu loads in the background over recorded frames,
  // through the menu into the game.
  const std::string file = Record("game.replay", "60", "");
  std::string out;
  ASSERT_EQ(Replay(file, out), 0) << out;
  EXPECT_NE(out.find("replay verified: 3600 frames"), std::string::npos) << out;
  EXPECT_NE(testsupport::ReadFile(file).find("key down Return"), std::string::npos);

  // Move the start of one manoeuvre of the flight (the game comes at about
  // 2 s, the pilot pages through its first-game tutorial, and the game takes
  // input some seconds later) half a second later: the run differs from
  // the frame it was taken in, and the check after that frame says so. (A
  // release can change nothing: letting go of a turn while a boost begins.)
  std::vector<std::string> lines = Lines(testsupport::ReadFile(file));
  long long frame = 0;
  for (std::string& l : lines) {
    const double t = std::atof(l.c_str());
    const long long f = std::llround(t * 60);
    if (t > 15 && l.find(" key down ") != std::string::npos && f % 60 >= 1 && f % 60 <= 50) {
      l = std::to_string(t + 0.5) + l.substr(l.find(' '));
      frame = f;
      break;
    }
  }
  ASSERT_GT(frame, 0) << "no key event to move";
  testsupport::WriteFile(dir.File("moved.replay"), Joined(lines));
  EXPECT_EQ(Replay(dir.File("moved.replay"), out), 3) << out;
  const long long check = (frame / 60 + 1) * 60;
  // The first section that differs names it: the flight, or the engine sound
  // whose pitch follows the flight (sections are compared in name order).
  const std::string at = "replay diverged at frame " + std::to_string(check) + ": '";
  const size_t found = out.find(at);
  ASSERT_NE(found, std::string::npos) << out << " (event moved from frame " << frame << ")";
  const std::string section = out.substr(found + at.size(), out.find('\'', found + at.size()) - found - at.size());
  EXPECT_TRUE(section == "audio" || section == "player") << out;
}

// A damaged store may hold text that is not UTF-8 (here the selected plane):
// the run still records, and its replay verifies.
TEST_F(ReplayTest, AStoreHoldingTextThatIsNotUtf8RecordsAndReplays) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.File("prefs.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                         "INSERT INTO prefs VALUES('player_selected_plane_id', CAST(X'FF41' AS TEXT));",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string file = Record("odd.replay", "2");
  std::string out;
  EXPECT_EQ(Replay(file, out), 0) << out;
  EXPECT_NE(out.find("replay verified: 120 frames"), std::string::npos) << out;
}

// A game begun at a later level keeps its level in the replay, which plays it
// back there.
TEST_F(ReplayTest, AGameBegunAtALaterLevelReplaysAtThatLevel) {
  const std::string file = dir.File("level.replay");
  std::string out;
  ASSERT_EQ(RunWingover({"--record", file, "--headless", "--seed", "4", "--seconds", "2", "--scene", "game",
                         "--level", "4", "--prefs", dir.File("prefs.db")},
                        &out),
            0)
      << out;
  EXPECT_NE(testsupport::ReadFile(file).find("\nlevel 4\n"), std::string::npos);
  ASSERT_EQ(RunWingover({"--replay", file, "--trace", dir.File("t.jsonl")}, &out), 0) << out;
  EXPECT_NE(out.find("replay verified: 120 frames"), std::string::npos) << out;
  const std::string trace = testsupport::ReadFile(dir.File("t.jsonl"));
  const std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
  EXPECT_NE(last.find("\"level\":4"), std::string::npos) << last.substr(0, 400);
}

TEST_F(ReplayTest, AReplayCutInsideALinePlaysToItsLastWholeFrame) {
  const std::string text = testsupport::ReadFile(Record("cut.replay", "3"));
  // Cut in the middle of frame 100's line, as a killed run leaves it.
  const size_t at = text.find("\nframe 100 ");
  ASSERT_NE(at, std::string::npos);
  testsupport::WriteFile(dir.File("short.replay"), text.substr(0, at + 9));
  std::string out;
  ASSERT_EQ(Replay(dir.File("short.replay"), out), 0) << out;
  EXPECT_NE(out.find("replay cut short: it ends inside frame 100; played its 99 whole frames"), std::string::npos)
      << out;
  EXPECT_NE(out.find("replay verified: 99 frames"), std::string::npos) << out;
}

TEST_F(ReplayTest, AGameRecordedWithRenderingReplaysHeadless) {
  // Drawn with OpenGL offscreen and heard through OpenAL, then checked without either.
  testsupport::WriteFile(dir.File("input.txt"),
                         "3.2 key down Left\n3.9 key up Left\n4.1 touch down 0 0.8 0.5\n4.6 touch up 0 0.8 0.5\n"
                         "4.7 key down Space\n5.2 key up Space\n");
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::string out;
  const int rc = RunWingover({"--record", dir.File("gl.replay"), "--scene", "game", "--seed", "9", "--seconds", "6",
                              "--input-script", dir.File("input.txt"), "--prefs", dir.File("prefs.db")},
                             &out);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("ALSOFT_DRIVERS");
  ASSERT_EQ(rc, 0) << out;
  if (out.find("OpenGL") == std::string::npos) GTEST_SKIP() << "no offscreen OpenGL here: " << out;
  const std::string recorded = testsupport::ReadFile(dir.File("gl.replay"));
  EXPECT_NE(recorded.find("key down Left"), std::string::npos);
  EXPECT_NE(recorded.find("touch down 0 0.8"), std::string::npos);
  ASSERT_EQ(Replay(dir.File("gl.replay"), out), 0) << out;
  EXPECT_NE(out.find("replay verified: 360 frames"), std::string::npos) << out;
}

TEST_F(ReplayTest, WhatCannotBeReplayedIsRefusedClearly) {
  const std::string text = testsupport::ReadFile(Record("ok.replay", "1"));
  testsupport::WriteFile(dir.File("v2.replay"), "wingover-replay 2" + text.substr(text.find('\n')));
  testsupport::WriteFile(dir.File("other.replay"), "0.5 key down Left\n");
  testsupport::WriteFile(dir.File("bad.replay"), text.substr(0, text.find("\nframe 2 ")) + "\nframe 9 0.1\n");
  std::string level9 = text, level0 = text;
  level9.replace(level9.find("\nlevel 1\n"), 9, "\nlevel 9\n");
  level0.replace(level0.find("\nlevel 1\n"), 9, "\nlevel 0\n");
  testsupport::WriteFile(dir.File("level9.replay"), level9);
  testsupport::WriteFile(dir.File("level0.replay"), level0);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {{"--replay", dir.File("v2.replay")}, 1, "a replay of format version 2; this build plays version 1"},
      {{"--replay", dir.File("other.replay")}, 1, "other.replay:1: expected 'wingover-replay <version>'"},
      {{"--replay", dir.File("bad.replay")}, 1, "expected 'frame 2 <seconds>'"},
      {{"--replay", dir.File("nowhere.replay")}, 1, "nowhere.replay: cannot read the replay"},
      {{"--replay", dir.File("level9.replay")}, 1, "level9.replay: level 9: expected 1 to 6"},
      {{"--replay", dir.File("level0.replay")}, 1, "expected 'level <n>', n from 1"},
      {{"--replay", dir.File("ok.replay"), "--level", "2"}, 2, "--replay takes its seed, scene"},
      {{"--replay", dir.File("ok.replay"), "--seed", "3"}, 2, "--replay takes its seed, scene"},
      {{"--window"}, 2, "--window goes with --replay"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunWingover(c.args, &out), c.code) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

}  // namespace
