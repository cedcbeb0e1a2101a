/*
 * Runs the real executable with --screenshot, or with a video driver that has no GL, and checks
 * its exit code, its printed text and the files it leaves. Each test chooses the video driver
 * through SDL_VIDEODRIVER, set or cleared before the run, and those that set it clear it again
 * right after. The two tests that need real drawing skip themselves where the run reports that it
 * cannot draw.
 */
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::RunWingover;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Screenshot, HeadlessRunRendersOffscreenAndSavesTheLastFrame) {
  testsupport::TempDir dir;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string out;
  int rc = RunWingover({"--headless", "--frames", "3", "--scene", "demo", "--screenshot", dir.File("shot.png"),
                        "--prefs", dir.File("prefs.db")},
                       &out);
  unsetenv("SDL_VIDEODRIVER");
  // Both conditions are needed: a run that fails for another reason goes on to the ASSERT below
  // and fails the test with its output.
  if (rc != 0 && out.find("cannot draw") != std::string::npos) GTEST_SKIP() << "no offscreen OpenGL here: " << out;
  ASSERT_EQ(rc, 0) << out;
  engine::RgbImage img = engine::ReadPngRgb(dir.File("shot.png"));
  EXPECT_EQ(img.width, 1280);
  EXPECT_EQ(img.height, 720);
  // Sky at the top (the demo camera's background), green ground at the bottom.
  glm::ivec3 sky = img.At(640, 5), ground = img.At(640, 715);
  // Red 0xAF is 175, so 172 to 178 passes. The ground is only compared channel against channel,
  // which leaves its exact shade free.
  EXPECT_NEAR(sky.r, 0xAF, 3);
  EXPECT_NEAR(sky.b, 0xE0, 3);
  EXPECT_GT(ground.g, ground.r + 20);
  EXPECT_GT(ground.g, ground.b + 20);
}

// In the game drawn offscreen, a tap on the pause button captures the frame
// and pauses: the run counts one capture, and the game ends it paused.
TEST(Screenshot, TappingThePauseButtonCapturesTheGameOnce) {
  testsupport::TempDir dir;
  testsupport::StoreTutorialSeen(dir.File("prefs.db"));
  // The pause button's middle, top right (84 units square, 28 and 26 from the edges of 1280 x 720).
  testsupport::WriteFile(dir.File("tap.txt"), "4.5 touch down 1 0.9453 0.0944\n4.55 touch up 1 0.9453 0.0944\n");
  // The tap lasts 0.05 s and ends 0.45 s before the run does, so the last line of the trace is
  // written after it.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string out;
  int rc = RunWingover({"--headless", "--scene", "game", "--seconds", "5", "--input-script", dir.File("tap.txt"),
                        "--screenshot", dir.File("shot.png"), "--trace", dir.File("t.jsonl"), "--prefs",
                        dir.File("prefs.db")},
                       &out);
  unsetenv("SDL_VIDEODRIVER");
  if (rc != 0 && out.find("cannot draw") != std::string::npos) GTEST_SKIP() << "no offscreen OpenGL here: " << out;
  ASSERT_EQ(rc, 0) << out;
  std::string last;
  // Keeps the last line with text in it, as the JSON parser throws on an empty string.
  for (const std::string& line : Lines(testsupport::ReadFile(dir.File("t.jsonl"))))
    if (!line.empty()) last = line;
  const nlohmann::json frame = nlohmann::json::parse(last);
  EXPECT_EQ(frame["services"]["screenshots"], 1);
  EXPECT_EQ(frame["hud"]["state"], "pause");
  EXPECT_EQ(frame["app"]["timeScale"], 0.0);
}

TEST(Screenshot, WithoutGlSaysSoAndFails) {
  testsupport::TempDir dir;
  // An offscreen driver inherited from the caller's environment could let the run draw, and the
  // expected failure would not come.
  unsetenv("SDL_VIDEODRIVER");
  std::string out;
  int rc = RunWingover({"--headless", "--frames", "2", "--screenshot", dir.File("shot.png"), "--prefs",
                        dir.File("prefs.db")},
                       &out);
  EXPECT_EQ(rc, 1) << out;
  EXPECT_NE(out.find("screenshots need OpenGL"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.File("shot.png")));
}

TEST(Screenshot, NoGlContextMeansOneMessageAndAHeadlessRun) {
  testsupport::TempDir dir;
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // a video driver without GL
  std::string out;
  int rc = RunWingover({"--frames", "3", "--prefs", dir.File("prefs.db")}, &out);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(rc, 0) << out;
  // The second search starts one character past the first match, so it finds only a repeat of the
  // message.
  size_t at = out.find("cannot draw");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find("cannot draw", at + 1), std::string::npos) << "said once";
}

}  // namespace
