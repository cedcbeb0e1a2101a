#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::RunWingover;

TEST(Screenshot, HeadlessRunRendersOffscreenAndSavesTheLastFrame) {
  testsupport::TempDir dir;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string out;
  int rc = RunWingover({"--headless", "--frames", "3", "--scene", "demo", "--screenshot", dir.File("shot.png"),
                        "--prefs", dir.File("prefs.db")},
                       &out);
  unsetenv("SDL_VIDEODRIVER");
  if (rc != 0 && out.find("cannot draw") != std::string::npos) GTEST_SKIP() << "no offscreen OpenGL here: " << out;
  ASSERT_EQ(rc, 0) << out;
  engine::RgbImage img = engine::ReadPngRgb(dir.File("shot.png"));
  EXPECT_EQ(img.width, 1280);
  EXPECT_EQ(img.height, 720);
  // Sky at the top (the demo camera's background), green ground at the bottom.
  glm::ivec3 sky = img.At(640, 5), ground = img.At(640, 715);
  EXPECT_NEAR(sky.r, 0xAF, 3);
  EXPECT_NEAR(sky.b, 0xE0, 3);
  EXPECT_GT(ground.g, ground.r + 20);
  EXPECT_GT(ground.g, ground.b + 20);
}

TEST(Screenshot, WithoutGlSaysSoAndFails) {
  testsupport::TempDir dir;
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
  size_t at = out.find("cannot draw");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find("cannot draw", at + 1), std::string::npos) << "said once";
}

}  // namespace
